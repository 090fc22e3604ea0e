/*
 * Turns a name-to-handler map into a command family, so a family is assembled by filling in the
 * table. The map's transparent comparator lets a string_view command be looked up without building
 * a string. The page scripts are stored as views, so the text they point to must outlive the
 * family. answer_with wraps a function that runs synchronously and returns a value or an error.
 */
#pragma once

// A command family whose commands are a table of handlers.

#include "bridge/command_family.hpp"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class TableFamily final : public bridge::CommandFamily {
public:
    using Handler = std::function<void(const bridge::Invocation&, bridge::Reply)>;
    using Commands = std::map<std::string, Handler, std::less<>>;

    TableFamily(std::string name, std::vector<std::string_view> page_scripts, Commands commands)
        : m_name(std::move(name)), m_page_scripts(std::move(page_scripts)), m_commands(std::move(commands)) {}

    std::string_view name() const override { return m_name; }
    std::vector<std::string_view> page_scripts() const override { return m_page_scripts; }
    bool handles(std::string_view command) const override { return m_commands.find(command) != m_commands.end(); }
    // Precondition: handles(call.command) is true. The lookup's result is used without a check.
    void invoke(const bridge::Invocation& call, bridge::Reply reply) override {
        m_commands.find(call.command)->second(call, std::move(reply));
    }

private:
    std::string m_name;
    std::vector<std::string_view> m_page_scripts;
    Commands m_commands;
};

// A handler for a command that answers at once with a value or an error.
template <typename Compute>
TableFamily::Handler answer_with(Compute compute) {
    // The computation runs on the invoking thread, and the reply is answered before the handler
    // returns.
    return [compute = std::move(compute)](const bridge::Invocation& call, bridge::Reply reply) {
        base::Result<bridge::Json> result = compute(call);
        if (result)
            reply.resolve(std::move(*result));
        else
            reply.reject(result.error());
    };
}

}  // namespace shell

#pragma once

#include "base/result.hpp"
#include "bridge/access/capability_set.hpp"
#include "bridge/access/permission_data.hpp"

namespace bridge {

// Expands each capability's permission references (sets to their members,
// rules to their commands) into one grant per command and capability
// context. A reference to a manifest, set or rule that does not exist, or a
// set that includes itself, is an error naming it.
base::Result<CapabilitySet> resolve_capability_set(const PermissionData& data);

// The same over the application's compiled-in tables.
base::Result<CapabilitySet> resolve_capability_set();

}  // namespace bridge

#include "startup/run.hpp"

// Hands control to run; main returns 0 when run returns.
int main() { orvane_desktop_lib::run(); }

#include "settings.h"

#include <cstdlib>

namespace cadconsole {

Settings& settings() {
  static Settings s;
  return s;
}

std::string defaultRegistryPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // The XDG rules ignore a relative value.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/cadconsole/registry";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/cadconsole/registry";
}

}  // namespace cadconsole

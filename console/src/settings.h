#pragma once
// What the console was told at start, kept for the commands that need it later.
#include <string>

namespace cadconsole {

struct Settings {
  // The per-user registry file (absolute); the registry stand-in reads and writes it.
  std::string registryPath;
  // The folder of the cadconsole executable: modules named bare are looked for there.
  std::string programDir;
  bool interactive = false;
};

Settings& settings();

// $XDG_CONFIG_HOME/cadconsole/registry, else ~/.config/cadconsole/registry.
std::string defaultRegistryPath();

}  // namespace cadconsole

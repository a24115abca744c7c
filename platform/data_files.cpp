/*
 * Decides which folder a known data file is opened from and words the message when it is missing.
 * SearchInstalledDataFolder finds the installed folder from the running executable's path and
 * stores it. ResolveDataFile and MissingFileDetail read that stored state, so it must be set
 * before them.
 */
#include "platform/data_files.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#ifndef ARR_INSTALL_DATA_REL
#define ARR_INSTALL_DATA_REL "../share/yagi-arrays"
#endif

namespace platform {

namespace {
std::string g_dataFolder;
bool g_searchInstalled = false;
}

void SetDataFolder(const std::string& folder) { g_dataFolder = folder; }
const std::string& DataFolder() { return g_dataFolder; }

bool IsDataFile(const std::string& name) {
  // Keep these names in step with kDataFileNames in the header.
  return name == "GAUSS32.DAT" || name == "HDWRE.CFG" || name == "CHECKMOD.TXT";
}

std::string ResolveDataFile(const std::string& name) {
  if (g_dataFolder.empty() || !IsDataFile(name)) return name;
  std::error_code ec;
  if (std::filesystem::exists(name, ec)) return name;
  const std::filesystem::path there = std::filesystem::path(g_dataFolder) / name;
  if (std::filesystem::exists(there, ec)) return there.string();
  return name;
}

std::string InstalledDataFolderPath() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink adds no terminating zero, so the string is built from the returned length.
  const std::filesystem::path exe(std::string(buf, static_cast<std::size_t>(n)));
  // With the default, /usr/bin/x gives /usr/bin/../share/yagi-arrays, which normalises by text
  // alone to /usr/share/yagi-arrays.
  return (exe.parent_path() / ARR_INSTALL_DATA_REL).lexically_normal().string();
}

std::string InstalledDataFolder() {
  const std::string folder = InstalledDataFolderPath();
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return {};
  return folder;
}

void SearchInstalledDataFolder() {
  g_searchInstalled = true;
  SetDataFolder(InstalledDataFolder());
}

std::string MissingFileDetail(const std::string& name) {
  if (!g_searchInstalled || !IsDataFile(name)) return name;
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  std::string d = name + " (looked in the current folder" + (ec ? std::string() : " " + here.string());
  // The stored folder is empty when none exists, so the path is worked out again to name it in the
  // message.
  const std::string there = g_dataFolder.empty() ? InstalledDataFolderPath() : g_dataFolder;
  if (there.empty()) return d + "; the installed data folder cannot be found)";
  d += " and in the installed data folder " + there;
  if (g_dataFolder.empty()) d += ", which does not exist";
  return d + ")";
}

}  // namespace platform

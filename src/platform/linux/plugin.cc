#include "platform/linux/plugin.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/files.h"

namespace platform {

namespace {

bool readAt(int fd, void* buffer, size_t size, off_t offset) {
  return pread(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// Why the shared object at path would crash the loader: one cut short
// within the parts it maps is mapped all the same, and the first touch of
// the missing pages kills the program (SIGBUS). Empty when it ends after
// them, and for what the loader itself refuses with a message (no such
// file, not ELF, another class).
std::string truncation(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string problem;
  struct stat st {};
  ElfW(Ehdr) header{};
  if (fstat(fd, &st) == 0 && readAt(fd, &header, sizeof header, 0) &&
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
      header.e_ident[EI_CLASS] == (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) &&
      header.e_phentsize == sizeof(ElfW(Phdr))) {
    const auto size = static_cast<uint64_t>(st.st_size);
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    uint64_t needed = header.e_phoff + segments.size() * sizeof(ElfW(Phdr));
    if (needed <= size &&
        readAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff)) {
      for (const ElfW(Phdr) & segment : segments)
        if (segment.p_type == PT_LOAD)
          needed = std::max<uint64_t>(needed, segment.p_offset + segment.p_filesz);
    }
    if (needed > size)
      problem = "cut short (" + std::to_string(size) + " bytes of at least " +
                std::to_string(needed) + ")";
  }
  close(fd);
  return problem;
}

}  // namespace

std::string pluginDirectory() {
  const std::string bin = files::executableDirectory();
  if (bin.empty()) return {};
  return std::filesystem::path(bin + "/" KALMO_PLUGIN_DIR_FROM_BINARY).lexically_normal().string();
}

PluginEntry loadPlugin(const std::string& file, const char* entry,
                       const std::string& missingLibrary) {
  const std::string directory = pluginDirectory();
  if (directory.empty()) return {nullptr, file + ": the program's own path is unknown"};
  const std::string path = directory + "/" + file;
  if (std::string cut = truncation(path); !cut.empty())
    return {nullptr, file + " (in " + directory + "): " + cut + "; reinstall kalmo"};
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    std::string reason = error != nullptr ? error : "cannot be loaded";
    // The loader names the file that failed first: the plugin itself (gone,
    // unreadable, damaged) or a library it needs.
    if (reason.starts_with(path + ": "))
      return {nullptr, file + " (in " + directory + "): " + reason.substr(path.size() + 2) +
                           "; reinstall kalmo"};
    return {nullptr, file + ": " + reason + "; install " + missingLibrary};
  }
  // The plugin and the program share C++ types: only a plugin of the same
  // build may be used.
  auto version = reinterpret_cast<const char* (*)()>(dlsym(handle, kPluginVersionEntry));
  void* function = dlsym(handle, entry);
  if (version == nullptr || function == nullptr) {
    dlclose(handle);
    return {nullptr, file + " (in " + directory + "): not a kalmo plugin; reinstall kalmo"};
  }
  if (std::string(version()) != KALMO_VERSION) {
    const std::string other = version();
    dlclose(handle);
    return {nullptr, file + " (in " + directory + ") is of kalmo " + other + ", not " +
                         KALMO_VERSION "; reinstall kalmo"};
  }
  return {function, {}};
}

}  // namespace platform

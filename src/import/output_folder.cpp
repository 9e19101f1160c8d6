#include "import/output_folder.h"

#include "import/problems.h"

namespace tovrin::import {

namespace {

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// OUTDIR must be a folder itself, not a link to one, when it is there.
void check_folder(FileSystem& files, const std::string& folder) {
  switch (files.entry_kind(folder)) {
    case EntryKind::kNone:
    case EntryKind::kFolder:
      return;
    case EntryKind::kFile:
      break;
    case EntryKind::kOther:
      if (files.is_directory(folder)) {
        refuse(0, folder + " is a link to a folder; give the folder itself (nothing is written "
                           "through a link)");
      }
      break;
  }
  refuse(0, folder + " is not a folder");
}

void check_targets(FileSystem& files, const std::string& folder, const ImportPlan& plan,
                   bool force, const std::vector<std::string>& inputs) {
  for (const OutputFile& file : plan.files) {
    const std::string target = joined(folder, file.name);
    for (const std::string& input : inputs) {
      if (files.same_file(input, target)) {
        refuse(0, target + " is the input " + input +
                      "; an import never writes over its input (choose another folder or "
                      "--names)");
      }
    }
    switch (files.entry_kind(target)) {
      case EntryKind::kNone:
        break;
      case EntryKind::kFile:
        if (!force) refuse(0, target + " already exists; give --force to overwrite it");
        break;
      case EntryKind::kFolder:
      case EntryKind::kOther:
        refuse(0, target + " exists and is not a regular file");
    }
  }
}

// Makes `folder` and every folder above it that is not there yet.
void make_folders(FileSystem& files, const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string level = folder.substr(0, slash);
    if (!level.empty() && !files.is_directory(level) && !files.make_directory(level)) {
      refuse(0, "cannot create the folder " + level);
    }
    if (slash == std::string::npos) return;
  }
}

}  // namespace

void write_import(FileSystem& files, const std::string& folder, const ImportPlan& plan, bool force,
                  const std::vector<std::string>& inputs) {
  check_folder(files, folder);
  check_targets(files, folder, plan, force, inputs);
  make_folders(files, folder);
  std::vector<FileToWrite> set;
  for (const OutputFile& file : plan.files) set.push_back({file.name, file.text});
  std::string why;
  if (!files.write_file_set(folder, set, &why)) {
    refuse(0, "cannot write " + why + "; nothing in " + folder + " was changed");
  }
}

}  // namespace tovrin::import

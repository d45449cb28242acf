// Where things live. Read-only resources (templates, picture library,
// language table, help pages, icons) come from the folder beside the
// executable when it has them, else from the installed share folder.
// Writable state (Ksystem.ini, the login store) lives beside the executable
// when that folder is writable, else in $XDG_CONFIG_HOME/korvant/.
// Nothing else in the program builds these paths.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// Folder of the running executable (no trailing slash).
std::string Paths_ExecutableDir();

// Folder that holds the read-only resources.
std::string Paths_ResourceDir();
// A resource by its relative path ("Template", "LANGUAGE/All.lngu").
std::string Paths_Resource(std::string_view relative);

// A helper program that comes with the executable: in KORVANT_HELPER_DIR
// when set, else beside the executable, else in ../libexec/korvant.
std::string Paths_Helper(std::string_view name);

// Folder of the writable state; created when it is the XDG folder.
std::string Paths_StateDir();
// The settings file, Ksystem.ini, in the state folder.
std::string Paths_SettingsFile();

// The user's own label templates: "templates" in the state folder when that
// is overridden, else $XDG_DATA_HOME/korvant/templates (~/.local/share when
// unset). Not created here. The shipped templates stay in the resources.
std::string Paths_UserTemplateDir();
// Creates a folder and the folders above it that are missing (0755).
void Paths_MakeFolders(const std::string& path);
// Whether a path names a file inside the shipped Template folder of the
// resources, however it is reached (a link, "..", another spelling).
bool Paths_InShippedTemplates(std::string_view path);

// Tests (and the KORVANT_STATE_DIR / KORVANT_RESOURCE_DIR environment
// variables) can point both folders elsewhere; an empty text restores the rule.
void Paths_SetOverrides(std::string resourceDir, std::string stateDir);

// A path stored in a label file (GBK, possibly written on Windows) as a local
// file name (UTF-8): backslashes become '/', a path starting with '/' or a
// drive letter is absolute (a drive path names no local file and so reads as
// missing), anything else is relative to the label file's folder.
std::string Paths_ResolveStored(std::string_view storedGbk, std::string_view labelDirUtf8);

// Folder part of a path, without the trailing slash ("" when there is none).
std::string Paths_Directory(std::string_view path);

}  // namespace kv

// Named working folders kept in the section "FOLDERS", and the standard folder tree.
#pragma once
#include <string>

// The maker folder: the roaming application-data folder followed by "Brastelo" and the
// separator; empty when the user has no home (the start-up then stops).
std::string MakerFolder();

std::string GetFolder(const std::string& name);
void SetFolder(const std::string& name, const std::string& folder);
void mkdirsafe(const std::string& path);
void CreateFolderTree();

// An in-memory registry tree for the views that are not the Windows registry itself: the
// HKEY_LOCAL_MACHINE part of a file in the Windows .reg export format, or one built by hand.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace platform {

class RegTree {
 public:
  RegTree();
  ~RegTree();
  RegTree(RegTree&&) noexcept;
  RegTree& operator=(RegTree&&) noexcept;

  // The file's bytes as stored: UTF-16LE with its byte-order mark as regedit writes it, or
  // 8-bit text (UTF-8, with or without a mark). Without the "Windows Registry Editor Version
  // 5.00" or "REGEDIT4" header the tree is empty; lines it cannot read are skipped, keys of
  // other hives ignored, deletions ([-key], "name"=-) honoured.
  static RegTree Parse(std::string_view bytes);

  // Creates the key with its missing parents; false when the path is too deep to be a key.
  bool AddKey(const std::string& key);
  void SetValue(const std::string& key, const std::string& name, RegValue value);

  bool KeyExists(const std::string& key) const;
  RegValue Value(const std::string& key, const std::string& name) const;
  std::vector<std::string> SubKeys(const std::string& key) const;

  // True when both paths name the same key.
  static bool SameKey(const std::string& a, const std::string& b);

 private:
  struct Node;
  // The node of a split path, created with its parents when asked; nothing when missing.
  static Node* Find(Node* root, const std::vector<std::string>& parts, bool create);
  std::unique_ptr<Node> root_;
};

}  // namespace platform

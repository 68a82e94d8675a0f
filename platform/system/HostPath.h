// The path resolver behind the plain file layer, with the kind of entry the
// caller wants, so that a name in the wrong case or of the wrong kind can
// give way to another match.
#pragma once

#include <string>

enum class HostKind { Any, File, Directory };

// Resolves a path written with '\' or '/' (UTF-8) to an existing host path
// of the wanted kind. Each component is tried by its exact name first, then
// by the names that equal it ignoring ASCII case, in byte order, with
// backtracking when a choice leads nowhere. False when nothing fits.
bool ResolveHost(const std::string& utf8Path, HostKind kind, std::string& hostPath);

// Forgets every cached directory listing (tests, or after bulk changes).
void ForgetHostListings();

#pragma once
// Opens a file of the served tree beneath a descriptor of its root, so that no path
// check can be raced: a folder swapped for a symbolic link between a check and the
// open would otherwise lead the open anywhere. With openat2 (Linux 5.6) the kernel
// resolves the path with RESOLVE_BENEATH: symbolic links are followed only while they
// stay beneath the root (an absolute one never is). Without it, the path is walked one
// name at a time with O_NOFOLLOW, so no symbolic link is followed at all.
//
// The file is opened non-blocking (a FIFO would otherwise block the open until a
// writer came); the caller judges what it is by fstat before anything is read.
//
//   const int root = ::open("/srv/addons", O_PATH | O_DIRECTORY | O_CLOEXEC);
//   const int fd = OpenBeneath(root, "castle/1.png");   // -1 with errno when refused

#include <filesystem>

// `relative`: plain names only (RelativePathOfTarget makes them). `useOpenat2` false
// takes the walk at once, as where the kernel has no openat2.
int OpenBeneath(int root, const std::filesystem::path& relative, bool useOpenat2 = true);

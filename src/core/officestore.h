#pragma once
// Which store an office uses: the files of its data directory, or the server that its
// servidor.txt names.

#include "hostroot.h"
#include "store.h"

#include <memory>

namespace votrana {

// The file in the data directory whose presence moves every area to a server.
inline constexpr const char *kServerFile = "servidor.txt";

// The store of the office under root: the embedded files, or the server servidor.txt names,
// reached at once. StoreError with a message for the user when servidor.txt cannot be used or
// its server cannot be reached (naming the server and the reason); nothing is half-opened.
std::unique_ptr<Store> OpenOfficeStore(const HostRoot &root, const StoreOptions &options = {});

} // namespace votrana

#pragma once
// Where a damaged database file goes so that nothing in it is lost: beside it, as
// path + ".corrupt-<unix seconds>", with a counter when that name (or its -wal file) is taken.
#include <string>

namespace rr {

std::string corruptAsideName(const std::string& path);

}  // namespace rr

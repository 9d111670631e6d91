// The order in which a save reaches the disk, seen by standing in for the system's fsync and
// rename: this program's own definitions take the place of the C library's for the code
// linked into it, record each call and pass it on. A file of its own, so that no other test
// runs with the stand-ins.

#include "documents/estimate_file.h"

#include "documents_test_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string>& calls() {
    static std::vector<std::string> recorded;
    return recorded;
}

std::string pathOf(int fd) {
    char target[4096];
    const ssize_t length =
        ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "?";
}

template <class Function> Function real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    calls().push_back("fsync " + pathOf(fd));
    return real<int (*)(int)>("fsync")(fd);
}

extern "C" int rename(const char* from, const char* to) {
    calls().push_back(std::string("rename ") + from + " -> " + to);
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}

namespace vertix {
namespace {

// The new bytes are on the disk before the name points at them, and the name is on the disk
// before the save reports success: a power cut leaves the old file or the whole new one.
TEST(Durability, FileSyncedBeforeTheRenameAndTheFolderAfter) {
    test::TempFolder folder;
    const std::string canonical = std::filesystem::canonical(folder.path()).string();
    test::PricedEstimate estimate;
    estimate.add(0, 0);
    calls().clear();
    ASSERT_TRUE(saveEstimate(canonical, estimate.table().table()).ok());

    ASSERT_EQ(calls().size(), 3u) << ::testing::PrintToString(calls());
    const std::string temporaryPrefix = canonical + "/Vertix.vtx.vertix-";
    EXPECT_TRUE(calls()[0].starts_with("fsync " + temporaryPrefix)) << calls()[0];
    EXPECT_TRUE(calls()[1].starts_with("rename " + temporaryPrefix)) << calls()[1];
    EXPECT_TRUE(calls()[1].ends_with(" -> " + canonical + "/Vertix.vtx")) << calls()[1];
    EXPECT_EQ(calls()[2], "fsync " + canonical);
}

} // namespace
} // namespace vertix

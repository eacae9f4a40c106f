// Files: DOS error numbers, line reading, whole-file replacement.
#include "platform/pc/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"

namespace fs = std::filesystem;

namespace {

// Runs the file routines against a real directory on disk and checks both their results and what
// they leave behind. SetUp gives each test an empty directory, path() puts a bare name inside it,
// and TearDown deletes it, so no file passes from one test to the next. A failed open is reported
// through a return value and an error number, while a failed read or rewrite arrives as a thrown
// ProgramEnd whose code is compared. Tests that could leave a temporary file also count or list
// the directory's entries.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the name, so leftovers go first.
        dir = fs::temp_directory_path() / ("toolshac-files-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        screen_reset();
    }
    void TearDown() override {
        // The read-only test takes away write permission and may return early; without it the
        // entries could not be deleted.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    std::string path(const std::string& name) { return (dir / name).string(); }
    int error_of(void (*op)(const std::string&), const std::string& p) {
        try {
            op(p);
        } catch (const ProgramEnd& end) {
            return end.code;
        }
        return 0;
    }
    fs::path dir;
};

TEST_F(FilesTest, OpenErrorsAreDosNumbers) {
    DosFile f;
    int err = 0;
    EXPECT_FALSE(try_open_read(path("missing"), f, &err));
    EXPECT_EQ(kFileNotFound, err);
    // A missing folder on the way gives the same number as a missing file; only a plain file used
    // as a folder, below, gives kPathNotFound.
    EXPECT_FALSE(try_open_read(path("nodir/missing"), f, &err));
    EXPECT_EQ(kFileNotFound, err);
    std::ofstream(path("plain")) << "x";
    EXPECT_FALSE(try_open_read(path("plain/below"), f, &err));
    EXPECT_EQ(kPathNotFound, err);
    fs::create_directories(dir / "sub");
    // Linux itself lets a directory be opened for reading, so the refusal has to be deliberate.
    EXPECT_FALSE(try_open_read(path("sub"), f, &err));
    EXPECT_EQ(kAccessDenied, err);
}

TEST_F(FilesTest, ShortReadIsError100AndReported) {
    std::ofstream(path("short")) << "abc";
    try {
        DosFile f = open_read(path("short"));
        char buf[10];
        // Asks for 10 bytes where the file holds 3; coming back normally would reach FAIL.
        file_read(f, buf, sizeof buf);
        FAIL();
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(kReadError, end.code);
        EXPECT_EQ("Runtime error 100", screen_text(1, 1, 17));
    }
}

TEST_F(FilesTest, LinesEndInCrLfOrLfAndAreCutAt255) {
    std::ofstream(path("lines"), std::ios::binary) << "one\r\ntwo\n"
                                                   << std::string(300, 'x') << "\r\nlast";
    DosFile f = open_read(path("lines"));
    std::string line;
    ASSERT_TRUE(file_read_line(f, line));
    EXPECT_EQ("one", line);
    ASSERT_TRUE(file_read_line(f, line));
    EXPECT_EQ("two", line);
    ASSERT_TRUE(file_read_line(f, line));
    EXPECT_EQ(std::string(255, 'x'), line);
    // The 45 characters beyond the 255 kept are dropped, not handed out as a line of their own.
    // The last line counts although no line end follows it.
    ASSERT_TRUE(file_read_line(f, line));
    EXPECT_EQ("last", line);
    EXPECT_FALSE(file_read_line(f, line));
    file_close(f);
}

TEST_F(FilesTest, ReplaceFileLeavesNoTemporaryBehind) {
    std::ofstream(path("data")) << "old";
    replace_file(path("data"), "new content");
    std::string bytes;
    ASSERT_TRUE(read_whole_file(path("data"), bytes));
    EXPECT_EQ("new content", bytes);
    // One entry means that only "data" is left.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir), fs::directory_iterator{}));
}

// Given no file, we expect it made with its bytes; given one, we expect it
// left as it is; neither leaves a temporary behind.
TEST_F(FilesTest, CreateFileIfMissingNeverReplaces) {
    EXPECT_TRUE(create_file_if_missing(path("Toolshac.Cmp"), "first"));
    EXPECT_FALSE(create_file_if_missing(path("Toolshac.Cmp"), "second"));
    std::ifstream in(path("Toolshac.Cmp"));
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ("first", bytes.str());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    EXPECT_EQ(std::vector<std::string>{"Toolshac.Cmp"}, names);
}

// Given eight nodes making the same missing file at the same moment, each
// with bytes of its own, we expect exactly one to make it, and the file to
// hold that one's bytes whole.
TEST_F(FilesTest, CreateFileIfMissingByEightNodesAtOnce) {
    const std::string file = path("Toolshac.Dat");
    // Nobody writes to go: the nodes block reading it until its last write end closes. Each node
    // sends its one-byte result through answers.
    int go[2], answers[2];
    ASSERT_EQ(0, ::pipe(go));
    ASSERT_EQ(0, ::pipe(answers));
    std::vector<pid_t> nodes;
    for (char node = 'A'; node < 'A' + 8; ++node) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            char c;
            // End of file returns 0 and ends the loop; only a failed read, such as an interrupted
            // one, is tried again. A node must first close its inherited write end, or end of file
            // would never come.
            while (::read(go[0], &c, 1) < 0) {
            }
            // Each node fills the file with its own letter, A to H, so a mix of two writers would
            // show.
            const bool made = create_file_if_missing(file, std::string(4096, node));
            const char answer = made ? node : '-';
            ::_exit(::write(answers[1], &answer, 1) == 1 ? 0 : 2);
        }
        nodes.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);  // all go at once
    std::string made;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        char answer = 0;
        ASSERT_EQ(1, ::read(answers[0], &answer, 1));
        // Collects the letters of the nodes that made the file, so its length is their number.
        if (answer != '-') made += answer;
    }
    for (pid_t pid : nodes) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Must stop the test on failure, as made[0] is used below.
    ASSERT_EQ(1u, made.size()) << "nodes that made it: " << made;
    std::ifstream in(file);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(std::string(4096, made[0]), bytes.str());
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// In a read-only folder the rewrite fails with 5 and the old file stays.
TEST_F(FilesTest, ReplaceFileInReadOnlyFolderKeepsTheOldFile) {
    // Root passes over permission bits, so the rewrite would succeed.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    std::ofstream(path("data")) << "old";
    // Without write permission, files inside can still be opened, but no entry can be added,
    // renamed or removed.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    try {
        replace_file(path("data"), "new");
        FAIL();
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(kAccessDenied, end.code);
    }
    fs::permissions(dir, fs::perms::owner_all);
    std::string bytes;
    ASSERT_TRUE(read_whole_file(path("data"), bytes));
    EXPECT_EQ("old", bytes);
}

}  // namespace

// Ctrl-C or a kill while export writes its picture: it stops, removes the
// picture it began and leaves an earlier one as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "tests/cli/cli_signal_support.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::TempFolder;

TEST(CliInterruptedExportTest, SignalRemovesThePictureBegunAndKeepsTheEarlierOne)
{
    // Large enough that writing its picture outlasts the wait for the signal.
    constexpr std::int32_t kSide = 3000;
    // format holds the extra arguments that choose the picture; it is empty for the default
    // bitmap.
    const struct {
        int signalNumber;
        const char* picture;
        std::vector<std::string> format;
    } cases[] = {
        {SIGINT, "editable.bmp", {}},
#ifdef _WIN32
        // A console program is stopped from outside by Ctrl-C or Ctrl-Break.
        {SIGBREAK, "editable.bmp", {}},
        {SIGINT, "heightmap.png", {"--format", "png16"}},
        {SIGBREAK, "heightmap.png", {"--format", "png16"}},
#else
        {SIGTERM, "editable.bmp", {}},
        {SIGTERM, "heightmap.png", {"--format", "png16"}},
#endif
    };
    for (const auto& c : cases) {
#ifdef _WIN32
        if (c.signalNumber == SIGBREAK && !testing::consoleCtrlBreak().available) continue;
#endif
        SCOPED_TRACE(testing::stopName(c.signalNumber) + " while writing " + c.picture);
        TempFolder folder;
        std::vector<std::int16_t> samples(static_cast<std::size_t>(kSide) * kSide);
        // The remainder keeps the samples within 0 to 4000, which 16 bits hold, while k runs to
        // 8,999,999.
        for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<std::int16_t>(k % 4001);
        testing::writeMatrix(folder.path(), "m", kSide, kSide, samples);
        testing::writeTextFile(folder / c.picture, "earlier picture");

        std::vector<std::string> arguments{"export", "m.bin", "-o", "."};
        arguments.insert(arguments.end(), c.format.begin(), c.format.end());
        auto cli = testing::startCli(arguments, folder.path());
        // The picture is written under a partial name that carries the process id, so its
        // appearance shows that this very run has begun writing. The result is kept and asserted
        // only after the process has ended: an ASSERT leaves the test at once and would leave the
        // program running.
        bool seen = testing::appears(
            folder / (std::string{c.picture} + ".terrafold-partial-" + std::to_string(cli.processId) + "-1"));
        testing::sendStop(cli, c.signalNumber);
        auto status = testing::exitStatusOf(cli);

        ASSERT_TRUE(seen);
        ASSERT_TRUE(status.has_value());
        // A stopped run reports 128 plus the signal's number, for example 128 + 2 = 130 for
        // SIGINT.
        EXPECT_EQ(*status, 128 + c.signalNumber);
        auto earlier = testing::readFileBytes(folder / c.picture);
        EXPECT_EQ(std::string(earlier.begin(), earlier.end()), "earlier picture");
        auto err = testing::readFileBytes(folder / "stderr.txt");
        // The "./" comes from the folder given as "-o .".
        EXPECT_NE(
            std::string(err.begin(), err.end()).find(std::string{"./"} + c.picture + ": interrupted; it is as it was"),
            std::string::npos);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        // A folder is listed in no fixed order, so the names are sorted before they are compared.
        // The exact list also proves that the partial file is gone. Both picture names sort before
        // "m.bin"; a new one that does not would need another expected order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{c.picture, "m.bin", "m.hdr", "stderr.txt"}));
    }
}

}  // namespace
}  // namespace terrafold

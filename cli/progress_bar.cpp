/*
 * Turns the fractions a long task reports into a one-line bar. They arrive through the callback
 * from report(), update decides whether a redraw is due and draw writes the line. The callback
 * holds this object's address, so the bar must outlive it.
 */
#include "cli/progress_bar.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace terrafold::cli {
namespace {

using namespace std::chrono_literals;
constexpr auto kQuietStart = 1s;
constexpr auto kRedrawInterval = 100ms;
constexpr int kBarWidth = 40;

}  // namespace

ProgressBar::ProgressBar(std::string label)
    : label_(std::move(label)),
      terminal_(isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now())
{
}

ProgressBar::~ProgressBar() { finish(); }

ProgressReport ProgressBar::report()
{
    if (!terminal_) return {};
    return [this](double fraction) { update(fraction); };
}

void ProgressBar::finish()
{
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    // Makes a second call, such as the destructor's after an explicit finish, print nothing.
    shown_ = false;
}

void ProgressBar::update(double fraction)
{
    auto now = std::chrono::steady_clock::now();
    if (now - start_ < kQuietStart) return;
    int percent = static_cast<int>(fraction * 100);
    // While the bar is shown, 41% coming 50 ms after 40% is skipped, but 100% is drawn at once.
    if (percent == drawnPercent_ || (shown_ && now - lastDraw_ < kRedrawInterval && percent < 100)) return;
    lastDraw_ = now;
    draw(fraction);
}

void ProgressBar::draw(double fraction)
{
    // Needs a fraction from 0 to 1: 0.5 gives 20 of each character, while more than 1 would make
    // the count of dots negative.
    int filled = static_cast<int>(fraction * kBarWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    drawnPercent_ = static_cast<int>(fraction * 100);
    std::fprintf(stderr, "\r%s [%s] %3d%%", label_.c_str(), bar.c_str(), drawnPercent_);
    std::fflush(stderr);
    shown_ = true;
}

}  // namespace terrafold::cli

#pragma once

// The command tone played on the desktop's audio output.

#include <QByteArray>
#include <memory>

#include "ui/platform/qt/system_bell.h"

class QAudioSink;
class QElapsedTimer;
class QIODevice;

namespace terrafold::platform {

// The command tone itself, 1000 Hz for 50 ms, played on the desktop's
// default audio output. Like the tone it stands for, it holds the caller
// while it sounds, and never longer. Where there is no audio output (no
// sound server) or it fails, the desktop's bell stands in, and the caller is
// held for the tone's length and a gap, so that two bells in a row are
// heard as two.
class ToneBeeper final : public Beeper {
public:
    static constexpr int kBellGapMilliseconds = 100;

    ToneBeeper();
    ~ToneBeeper() override;
    ToneBeeper(const ToneBeeper&) = delete;
    ToneBeeper& operator=(const ToneBeeper&) = delete;

    void beep() override;

    // Whether the tone has an audio output to go to.
    bool hasAudioOutput() const { return sink_ != nullptr; }

private:
    bool startStream();
    void giveUpAudio();
    void playHeld(const QElapsedTimer& held);
    void ringBellHeld(const QElapsedTimer& held);

    std::unique_ptr<QAudioSink> sink_;
    QIODevice* stream_ = nullptr;  // owned by sink_
    QByteArray tone_;
    SystemBell bell_;
};

}  // namespace terrafold::platform

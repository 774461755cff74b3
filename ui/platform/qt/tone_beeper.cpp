#include "ui/platform/qt/tone_beeper.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include "ui/dialog_core/tone_samples.h"

namespace terrafold::platform {

namespace {

// A stream that ran dry between two tones reports an underrun; that is how
// it waits for the next one, not a failure.
bool stillPlayable(const QAudioSink& sink)
{
    return sink.error() == QAudio::NoError || sink.error() == QAudio::UnderrunError;
}

}  // namespace

ToneBeeper::ToneBeeper()
{
    QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) return;

    QAudioFormat format;
    format.setSampleRate(output.preferredFormat().sampleRate());
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (format.sampleRate() <= 0 || !output.isFormatSupported(format)) return;

    std::vector<std::int16_t> samples =
        ui::toneSamples(ui::kCommandToneHz, ui::kCommandToneMilliseconds, format.sampleRate());
    // The samples go out in the machine's own byte order, as the format expects.
    tone_ = QByteArray(reinterpret_cast<const char*>(samples.data()),
                       static_cast<qsizetype>(samples.size() * sizeof(std::int16_t)));
    sink_ = std::make_unique<QAudioSink>(output, format);
    // The sound server holds a stream back until its buffer is full: a
    // buffer of one tone lets each tone start as soon as it is written.
    sink_->setBufferSize(tone_.size());
}

ToneBeeper::~ToneBeeper() = default;

void ToneBeeper::beep()
{
    QElapsedTimer held;
    held.start();
    if (!sink_ || !startStream()) {
        ringBellHeld(held);
        return;
    }
    playHeld(held);
}

// The bell returns at once, and the desktop sounds it for a length of its
// own choosing: held only as long as the tone, the bells of a command that
// is done at once would run into one. A gap after the tone's length keeps
// them two.
void ToneBeeper::ringBellHeld(const QElapsedTimer& held)
{
    bell_.beep();
    qint64 left = ui::kCommandToneMilliseconds + kBellGapMilliseconds - held.elapsed();
    if (left > 0) QThread::msleep(static_cast<unsigned long>(left));
}

// One stream serves every beep: a tone written after the last one has
// drained starts it again, and nothing of a tone still playing is cut. Where
// the server granted a larger buffer than asked, silence after the tone
// fills it.
bool ToneBeeper::startStream()
{
    if (!stream_) {
        stream_ = sink_->start();
        if (stream_ && tone_.size() < sink_->bufferSize()) tone_.append(sink_->bufferSize() - tone_.size(), '\0');
    }
    if (stream_ && stillPlayable(*sink_)) return true;
    giveUpAudio();
    return false;
}

void ToneBeeper::giveUpAudio()
{
    stream_ = nullptr;
    sink_.reset();
}

// The stream takes what its buffer has room for; the rest is handed over
// while the tone sounds. The caller waits for the tone's length from the
// moment it asked, the opening of the stream included, and no more.
void ToneBeeper::playHeld(const QElapsedTimer& held)
{
    qsizetype sent = 0;
    while (true) {
        if (sent < tone_.size()) {
            qint64 written = stream_->write(tone_.constData() + sent, tone_.size() - sent);
            if (written < 0 || !stillPlayable(*sink_)) {
                giveUpAudio();
                if (sent == 0) ringBellHeld(held);
                return;
            }
            sent += written;
        }
        qint64 left = ui::kCommandToneMilliseconds - held.elapsed();
        if (left <= 0) return;
        QThread::msleep(static_cast<unsigned long>(sent < tone_.size() ? 1 : left));
    }
}

std::unique_ptr<Beeper> makeSystemBeeper() { return std::make_unique<ToneBeeper>(); }

}  // namespace terrafold::platform

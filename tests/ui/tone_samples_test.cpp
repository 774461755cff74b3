#include "ui/dialog_core/tone_samples.h"

#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace terrafold::ui;

namespace {

// Rising zero crossings between samples that are not 0: one per period,
// whether a crossing falls on a sample or between two.
int risingCrossings(const std::vector<std::int16_t>& samples)
{
    int crossings = 0;
    int lastSign = 0;
    for (std::int16_t sample : samples) {
        if (sample == 0) continue;
        int sign = sample > 0 ? 1 : -1;
        if (lastSign < 0 && sign > 0) ++crossings;
        lastSign = sign;
    }
    return crossings;
}

int peak(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    int highest = 0;
    for (std::size_t i = from; i < to; ++i) highest = std::max(highest, std::abs(int{samples[i]}));
    return highest;
}

}  // namespace

// The command tone's samples, at the rates an audio output may ask for.
class ToneSamplesTest : public QObject {
    Q_OBJECT

private slots:
    void commandToneLastsFiftyMillisecondsAtOneThousandHertz_data();
    void commandToneLastsFiftyMillisecondsAtOneThousandHertz();
};

void ToneSamplesTest::commandToneLastsFiftyMillisecondsAtOneThousandHertz_data()
{
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("length");
    QTest::newRow("8000 Hz") << 8000 << 400;
    QTest::newRow("44100 Hz") << 44100 << 2205;
    QTest::newRow("48000 Hz") << 48000 << 2400;
}

void ToneSamplesTest::commandToneLastsFiftyMillisecondsAtOneThousandHertz()
{
    QFETCH(int, sampleRate);
    QFETCH(int, length);

    std::vector<std::int16_t> tone = toneSamples(kCommandToneHz, kCommandToneMilliseconds, sampleRate);

    QCOMPARE(tone.size(), std::size_t(length));
    // 50 periods starting at 0: the crossings between them.
    QCOMPARE(risingCrossings(tone), 49);
    QCOMPARE(tone.front(), std::int16_t{0});
    QCOMPARE(tone.back(), std::int16_t{0});
    // Half of full scale once swollen, quieter while it swells.
    std::size_t middle = tone.size() / 2;
    std::size_t oneMillisecond = std::size_t(sampleRate / 1000);
    QVERIFY(peak(tone, middle - oneMillisecond, middle + oneMillisecond) >= 16000);
    QVERIFY(peak(tone, 0, tone.size()) <= 16384);
    QVERIFY(peak(tone, 0, oneMillisecond / 2) < 8192);
}

QTEST_APPLESS_MAIN(ToneSamplesTest)
#include "tone_samples_test.moc"

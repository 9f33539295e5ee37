// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The web page shows what the window shows: its captions, accessible names,
// failure title and message, input limit, number of lines, home page, author
// and the credit line's rhythm are the window's (ui/layout.h, ui/inputlimit.h,
// calc/telescope.h), and the kit's flags are quorrin-calc's (calc/kit.h),
// written into the page's files; this test holds each copy to its one home,
// and the fuzzer's input limit too.
#include "calctext.h"
#include "inputlimit.h"
#include "kit.h"
#include "layout.h"
#include "telescope.h"

#include <QFile>
#include <QTest>

#include <array>
#include <string_view>

using namespace Qt::StringLiterals;
using quorrin::fromCalcText;
using namespace quorrin::ui;

// A table-driven check in which each row names a source file, a text built from the window's or
// the calculator's constants, and whether that text must appear in the file or must be absent from
// it.
class TestWebFacts : public QObject
{
    Q_OBJECT

private slots:
    void pageHoldsTheWindowsFacts_data();
    void pageHoldsTheWindowsFacts();
};

namespace {

// Reads the caption from the control's entry in the layout table, so each expected text follows
// that table when it changes.
QString controlText(ControlId id)
{
    return QString::fromUtf16(controlSpec(id).text);
}

QString accessibleName(ControlId id)
{
    return QString::fromUtf16(controlSpec(id).accessibleName);
}

// Stops the whole run if the file cannot be opened; an empty text would quietly pass every row
// that expects absence, such as "no result field more".
QString sourceFile(const QString &path)
{
    QFile file(QStringLiteral(QUORRIN_SOURCE_DIR "/") + path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
    return QString::fromUtf8(file.readAll());
}

} // namespace

void TestWebFacts::pageHoldsTheWindowsFacts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("present"); // false: the file must not hold it

    const QString page = u"web/index.html"_s;
    // Written once as decimal digits, so both input rows and the script rows compare against the
    // same limit.
    const QString limit = QString::number(kInputLengthLimit);
    QTest::newRow("input frame") << page
                                 << "<legend>"_L1 + controlText(ControlId::InputFrame) + "</legend>"_L1
                                 << true;
    QTest::newRow("result frame") << page
                                  << "<legend>"_L1 + controlText(ControlId::ResultFrame) + "</legend>"_L1
                                  << true;
    QTest::newRow("aperture caption")
        << page << R"(<label for="aperture">)" + controlText(ControlId::ApertureCaption) + "</label>"_L1
        << true;
    QTest::newRow("magnification caption")
        << page
        << R"(<label for="magnification">)" + controlText(ControlId::MagnificationCaption) + "</label>"_L1
        << true;
    // The expected text fixes the order of the attributes as well as their values: the page fails
    // this row if it lists them in another order, even with the right name and limit.
    QTest::newRow("aperture: name and limit")
        << page
        << R"(<input id="aperture" aria-label=")" + accessibleName(ControlId::ApertureEdit) +
            R"(" inputmode="decimal" enterkeyhint="go" maxlength=")" + limit + '"'
        << true;
    QTest::newRow("magnification: name and limit")
        << page
        << R"(<input id="magnification" aria-label=")" + accessibleName(ControlId::MagnificationEdit) +
            R"(" inputmode="decimal" enterkeyhint="go" maxlength=")" + limit + '"'
        << true;
    QTest::newRow("compute button") << page
                                    << R"(<button id="compute" type="submit" aria-label=")" +
            accessibleName(ControlId::ComputeButton) + '"'
                                    << true;
    // The result fields, one per line, in the lines' order.
    constexpr std::array kResultFields{ControlId::MaxMagnificationField, ControlId::MinMagnificationField,
                                       ControlId::LimitingMagnitudeField, ControlId::ResolvingAngleField,
                                       ControlId::PlateScaleField};
    static_assert(kResultFields.size() == quorrin::kResultLines.size());
    // Counted from 1 by the pre-increment, so the rows check the ids line1 to line5 while the
    // lines themselves are indexed from 0.
    int line = 0;
    for (const ControlId field : kResultFields) {
        const QString id = u"line%1"_s.arg(++line);
        const QString expected =
            R"(<textarea id=")" + id + R"(" readonly aria-label=")" + accessibleName(field) + '"';
        QTest::addRow("result field %s", qPrintable(id)) << page << expected << true;
    }
    // With five lines this looks for line6; it catches a field added past the window's count,
    // though not a gap in the numbering.
    QTest::newRow("no result field more")
        << page << u"<textarea id=\"line%1\""_s.arg(quorrin::kResultLines.size() + 1) << false;
    QTest::newRow("failure title") << page
                                   << R"(<h2 id="failure-title">)" + fromCalcText(kFailureTitle) + "</h2>"_L1
                                   << true;
    QTest::newRow("failure message") << page
                                     << R"(<p id="failure-message">)" +
            fromCalcText(quorrin::kFailureMessage) + "</p>"_L1
                                     << true;
    // The address appears twice: once as the link's target and once as visible text after the
    // caption.
    QTest::newRow("home page link") << page
                                    << R"(<a href=")" + fromCalcText(kHomePageAddress) +
            R"(" target="_blank" rel="noopener noreferrer" title=")" + fromCalcText(kHomePageTip) + R"(">)" +
            fromCalcText(kHomePageCaption) + fromCalcText(kHomePageAddress) + "</a>"_L1
                                    << true;
    // The author's name likewise appears twice, in the data-copy attribute and as the span's text.
    QTest::newRow("author") << page
                            << "<span>"_L1 + controlText(ControlId::AuthorCaption) +
            R"(</span><span class="name" data-copy=")" + fromCalcText(kAuthorName) + R"(">)" +
            fromCalcText(kAuthorName) + "</span>"_L1
                            << true;

    const QString script = u"web/app.js"_s;
    QTest::newRow("script: input limit")
        << script << u"const MAX_INPUT_LENGTH = %1;"_s.arg(kInputLengthLimit) << true;
    QTest::newRow("script: lines") << script << u"const LINE_COUNT = %1;"_s.arg(quorrin::kResultLines.size())
                                   << true;

    const QString kit = u"web/kit.js"_s;
    QTest::newRow("kit: above the maximum")
        << kit << u"above: '%1',"_s.arg(QString::fromUtf8(quorrin::kAboveMaxUsefulWords)) << true;
    QTest::newRow("kit: below the minimum")
        << kit << u"below: '%1',"_s.arg(QString::fromUtf8(quorrin::kBelowMinUsefulWords)) << true;

    // The copy steps from the first offset to the last in equal steps, each
    // kCreditStepIntervalMs long, and the page draws those twips as pixels.
    const QString style = u"web/style.css"_s;
    // Integer division, so any remainder is dropped: for example, offsets 0 and 300 with a step of
    // 15 give 20 steps, and the animation then lasts 20 times kCreditStepIntervalMs.
    const int steps = (kCopyLastOffset - kCopyFirstOffset) / kCopyStep;
    QTest::newRow("style: credit rhythm")
        << style
        << u"animation: credit-step %1ms steps(%2, jump-start) infinite;"_s.arg(steps * kCreditStepIntervalMs)
               .arg(steps)
        << true;
    // Applies the same twip count to both axes, so the copy moves diagonally; the division into
    // pixels is left to CSS calc.
    const auto translate = [](int twips) {
        return u"translate(calc(%1px / %2), calc(%1px / %2))"_s.arg(twips).arg(kTwipsPerPixel);
    };
    QTest::newRow("style: credit start") << style << translate(kCopyFirstOffset) << true;
    QTest::newRow("style: credit end") << style << translate(kCopyLastOffset) << true;

    // The script's seventh argument overrides the limit, so only its default value is tied to the
    // window's limit.
    QTest::newRow("fuzzer: input limit")
        << u"fuzz/run-fuzzer.sh"_s << u"max_len=${7:-%1}"_s.arg(kInputLengthLimit) << true;
}

void TestWebFacts::pageHoldsTheWindowsFacts()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFETCH(bool, present);
    // A plain substring search, so spacing and quoting in the file must match the built text
    // exactly; the failure message says "lacks" or "has" according to which outcome was expected.
    QVERIFY2(sourceFile(file).contains(expected) == present,
             qPrintable(u"%1 %2: %3"_s.arg(file, present ? u"lacks"_s : u"has"_s, expected)));
}

// No application object is created, because the rows only read constant tables and files from the
// source tree.
QTEST_APPLESS_MAIN(TestWebFacts)
#include "tst_web_facts.moc"

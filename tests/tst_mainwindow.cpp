// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its controls, places, focus order, fonts, and the compute
// command driven through real clicks and keys.
#include "baselinelabel.h"
#include "formfixture.h"
#include "groupframe.h"
#include "inputlimit.h"
#include "layout.h"
#include "sharedtable.h"
#include "translation.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>

#include <array>

using namespace Qt::StringLiterals;
using quorrin::test::BoxAnswerer;
using quorrin::test::control;
using quorrin::test::nameOf;
using quorrin::ui::BaselineLabel;
using quorrin::ui::ControlId;
using quorrin::ui::GroupFrame;
using quorrin::ui::MainWindow;

namespace {

// The five result fields, in the order resultTexts reports them; each expected list in
// compute_data is matched against this order, so its fifth entry always belongs to
// PlateScaleField.
constexpr std::array kResultFields{ControlId::MaxMagnificationField, ControlId::MinMagnificationField,
                                   ControlId::LimitingMagnitudeField, ControlId::ResolvingAngleField,
                                   ControlId::PlateScaleField};

// Reads all five result fields at once, so a test compares them with one list; on a fresh window
// this is QStringList(5), five empty strings.
QStringList resultTexts(const QWidget &window)
{
    QStringList texts;
    for (const ControlId name : kResultFields)
        texts << control<QLineEdit>(window, name)->text();
    return texts;
}

// How much of `text` shows when drawn by a copy of `original` grown by
// `border` pixels on every side: the sum of the red in every pixel, the text
// being drawn in pure red on white, so frames and backgrounds add nothing. A
// label's copy keeps its text where the original has it, line edits centre
// theirs.
template<typename Widget> qint64 inkShown(const Widget &original, const QString &text, int border)
{
    // A separate widget outside the window, so growing and repainting it leaves the original's
    // size and layout as they are.
    Widget copy;
    copy.setFont(original.font());
    copy.setText(text);
    // For a BaselineLabel the border goes into the contents margins, so the text keeps the same
    // place inside the contents while the widget grows by the border on each side.
    if constexpr (std::is_same_v<Widget, BaselineLabel>) {
        copy.setAlignment(original.alignment());
        copy.setIndent(original.indent());
        copy.setMargin(original.margin());
        copy.setContentsMargins(original.contentsMargins() + QMargins(border, border, border, border));
        // A negative baseline means none is set (credit_line_stands_on_one_baseline treats it as
        // -1); a set one moves down by the border so it stays under the same text.
        if (original.baseline() >= 0)
            copy.setBaseline(original.baseline() + border);
    } else {
        // Frame, text margins, alignment and read-only state are copied because each of them
        // affects where or how the edit lays out its text.
        copy.setFrame(original.hasFrame());
        copy.setTextMargins(original.textMargins());
        copy.setAlignment(original.alignment());
        copy.setReadOnly(original.isReadOnly());
    }
    // White backgrounds and red text, so only pixels drawn by the text carry more red than green
    // or blue.
    QPalette palette = copy.palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        palette.setColor(role, Qt::white);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        palette.setColor(role, Qt::red);
    copy.setPalette(palette);
    // For example, a 57×18 edit with a border of 20 renders at 97×58.
    const QSize size = original.size() + QSize(2 * border, 2 * border);
    copy.resize(size);
    // Filled white first, so any area the widget leaves unpainted adds no ink.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    copy.render(&image);
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Red minus the larger of green and blue, floored at zero: white (255,255,255) gives
            // 0, pure red 255, an antialiased (255,128,128) gives 127, and a grey frame gives 0.
            ink += std::max(0, qRed(pixel) - std::max(qGreen(pixel), qBlue(pixel)));
        }
    }
    return ink;
}

// A text fits when a copy of its control grown by 20 pixels on every side,
// which cuts nothing, shows no more of it.
template<typename Widget> bool textFits(const Widget &control)
{
    // The same text at the control's own size and with 20 spare pixels on every side; a clipped
    // glyph makes the first sum smaller than the second.
    const qint64 shown = inkShown(control, control.text(), 0);
    const qint64 whole = inkShown(control, control.text(), 20);
    if (shown != whole)
        qWarning() << control.objectName() << control.text() << "shows" << shown << "of" << whole;
    // Requiring whole > 0 also fails a control whose text is empty or draws no red at all, so an
    // invisible text cannot count as fitting.
    return whole > 0 && shown == whole;
}

} // namespace

// Each test gets a new window from init, and cleanup destroys it, so text, focus and selections
// never carry over from one test to the next.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before init makes the first window.
    void initTestCase();
    void init();
    void cleanup();

    void start_state();
    void geometry_data();
    void geometry();
    void places_in_the_window_are_the_tables_data();
    void places_in_the_window_are_the_tables();
    void magnification_caption_shows_above_the_input_frame();
    void caption_fields_end_where_inputs_begin();
    void tab_order_cycles_both_ways();
    void compute_data();
    void compute();
    void space_and_enter_press_a_focused_button_data();
    void space_and_enter_press_a_focused_button();
    void enter_in_an_input_computes_nothing_data();
    void enter_in_an_input_computes_nothing();
    void read_only_fields_cannot_be_changed_but_can_be_copied_data();
    void read_only_fields_cannot_be_changed_but_can_be_copied();
    void inputs_refuse_edits_past_the_length_limit_data();
    void inputs_refuse_edits_past_the_length_limit();
    void compute_button_shows_a_glyph_not_a_box();
    void texts_fit_their_controls();
    void credit_line_stands_on_one_baseline();
    void input_menu_is_qts_own_data();
    void input_menu_is_qts_own();
    void qt_texts_are_chinese_in_any_locale();
    void accessible_names_data();
    void accessible_names();

private:
    // Whether Qt's Chinese translation was installed; kept so qt_texts_are_chinese_in_any_locale
    // can fail with a message that names what is missing.
    bool translated = false;
    // Owned by the fixture and destroyed in cleanup.
    std::unique_ptr<MainWindow> window;
    // Looks a control up by its id as a QLineEdit; the two captions are read-only line edits too,
    // so this works for them as well.
    [[nodiscard]] QLineEdit *field(ControlId name) const { return control<QLineEdit>(*window, name); }
    // Sets both inputs, then clicks Compute with the mouse as a user would; the click also moves
    // focus to the button, which compute checks.
    void computeWith(const QString &aperture, const QString &magnification);
};

void TestMainWindow::initTestCase()
{
    // Done before any window exists, so every window the tests create starts from the same font
    // setting.
    quorrin::test::useProgramFont();
    // As the program does at start; the tests run under LANG=C.
    translated = quorrin::ui::installQtChineseTranslation(*QCoreApplication::instance());
    // An English default locale, set after the translation is installed, shows that Qt's own texts
    // stay Chinese whatever the locale is.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestMainWindow::init()
{
    // The wait matters: focusWidget and key clicks depend on the window being active, so the
    // focus, tab and typing tests need it.
    window = quorrin::test::showWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestMainWindow::cleanup()
{
    // Destroys this test's window, so the next init starts from a fresh one.
    window.reset();
}

void TestMainWindow::computeWith(const QString &aperture, const QString &magnification)
{
    field(ControlId::ApertureEdit)->setText(aperture);
    field(ControlId::MagnificationEdit)->setText(magnification);
    QTest::mouseClick(control<QPushButton>(*window, ControlId::ComputeButton), Qt::LeftButton);
}

void TestMainWindow::start_state()
{
    QCOMPARE(window->windowTitle(), u"Quorrin"_s);
    // A fixed size: minimum and maximum are equal and there is no maximize button, so the geometry
    // tables below hold at every moment.
    QCOMPARE(window->size(), QSize(312, 224));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    // The captions are read-only line edits, not labels, and so they can take focus and be copied
    // from.
    QCOMPARE(field(ControlId::ApertureCaption)->text(), u"有效口径:"_s);
    QCOMPARE(field(ControlId::MagnificationCaption)->text(), u"使用的倍率:"_s);
    QCOMPARE(control<QGroupBox>(*window, ControlId::InputFrame)->title(), u"输入数据"_s);
    QCOMPARE(control<QGroupBox>(*window, ControlId::ResultFrame)->title(), u"结果"_s);
    QCOMPARE(control<QLabel>(*window, ControlId::AuthorCaption)->text(), u"作者: "_s);
    QCOMPARE(control<QLabel>(*window, ControlId::AuthorName)->text(), u"Yoxa"_s);
    QCOMPARE(control<QLabel>(*window, ControlId::NameCopy)->text(), u"Yoxa"_s);
    for (const ControlId name :
         {ControlId::ApertureEdit, ControlId::MagnificationEdit, ControlId::MaxMagnificationField,
          ControlId::MinMagnificationField, ControlId::LimitingMagnitudeField, ControlId::ResolvingAngleField,
          ControlId::PlateScaleField})
        QVERIFY2(field(name)->text().isEmpty(), nameOf(name));
    for (const ControlId name : {ControlId::ApertureEdit, ControlId::MagnificationEdit})
        QVERIFY2(!field(name)->isReadOnly(), nameOf(name));
    for (const ControlId name :
         {ControlId::ApertureCaption, ControlId::MagnificationCaption, ControlId::MaxMagnificationField,
          ControlId::MinMagnificationField, ControlId::LimitingMagnitudeField, ControlId::ResolvingAngleField,
          ControlId::PlateScaleField})
        QVERIFY2(field(name)->isReadOnly(), nameOf(name));
    // Focus starts in the aperture input.
    QCOMPARE(QApplication::focusWidget(), field(ControlId::ApertureEdit));
    auto *button = control<QPushButton>(*window, ControlId::ComputeButton);
    // Not the default button; the Enter tests below check that Return in an input computes
    // nothing.
    QVERIFY(!button->isDefault());
}

void TestMainWindow::geometry_data()
{
    QTest::addColumn<ControlId>("name");
    // Coordinates are relative to the parent: MaxMagnificationField's (14, 15) lies inside
    // ResultFrame, while MagnificationCaption's parent is the window itself, so its y of 27 is
    // InputFrame's 9 plus ApertureEdit's 18.
    QTest::addColumn<QRect>("pixels"); // relative to the parent, at 96 dpi

    QTest::newRow("InputFrame") << ControlId::InputFrame << QRect(12, 9, 288, 47);
    QTest::newRow("ApertureCaption") << ControlId::ApertureCaption << QRect(10, 18, 60, 18);
    QTest::newRow("ApertureEdit") << ControlId::ApertureEdit << QRect(70, 18, 57, 18);
    QTest::newRow("MagnificationEdit") << ControlId::MagnificationEdit << QRect(202, 18, 57, 18);
    QTest::newRow("ComputeButton") << ControlId::ComputeButton << QRect(262, 18, 17, 18);
    QTest::newRow("MagnificationCaption") << ControlId::MagnificationCaption << QRect(142, 27, 72, 18);
    QTest::newRow("ResultFrame") << ControlId::ResultFrame << QRect(12, 60, 288, 124);
    QTest::newRow("MaxMagnificationField") << ControlId::MaxMagnificationField << QRect(14, 15, 261, 18);
    QTest::newRow("MinMagnificationField") << ControlId::MinMagnificationField << QRect(14, 35, 262, 18);
    QTest::newRow("LimitingMagnitudeField") << ControlId::LimitingMagnitudeField << QRect(14, 55, 262, 18);
    QTest::newRow("ResolvingAngleField") << ControlId::ResolvingAngleField << QRect(14, 76, 262, 18);
    QTest::newRow("PlateScaleField") << ControlId::PlateScaleField << QRect(14, 97, 261, 18);
    QTest::newRow("HomePageLink") << ControlId::HomePageLink << QRect(33, 188, 257, 13);
    QTest::newRow("AuthorName") << ControlId::AuthorName << QRect(161, 204, 33, 17);
    QTest::newRow("AuthorCaption") << ControlId::AuthorCaption << QRect(129, 204, 33, 12);
}

// Exact pixels: a difference of a single pixel fails the row.
void TestMainWindow::geometry()
{
    QFETCH(ControlId, name);
    QFETCH(QRect, pixels);
    QCOMPARE(control(*window, name)->geometry(), pixels);
}

// What tools/screenshot.sh clicks by (quorrin-control-rect): each control's
// place in the window, from the table, is where the widget stands.
void TestMainWindow::places_in_the_window_are_the_tables_data()
{
    QTest::addColumn<ControlId>("name");
    // One row for each entry in the control table, named after its spec name.
    for (const quorrin::ui::ControlSpec &spec : quorrin::ui::kControls) {
        // NameCopy has no row of its own here.
        if (spec.id != quorrin::ui::ControlId::NameCopy) // placed by the credit line instead
            QTest::newRow(spec.name) << spec.id;
    }
}

void TestMainWindow::places_in_the_window_are_the_tables()
{
    QFETCH(ControlId, name);
    // mapTo turns the widget's origin into window coordinates, so nested controls are compared
    // with the table's window-relative rectangle.
    const QWidget *widget = control(*window, name);
    QCOMPARE(QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size()),
             quorrin::ui::pixelsInWindow(quorrin::ui::controlSpec(name)));
}

void TestMainWindow::magnification_caption_shows_above_the_input_frame()
{
    // The caption is a child of the window, not of InputFrame, yet it must lie inside the frame's
    // rectangle.
    QLineEdit *caption = field(ControlId::MagnificationCaption);
    QCOMPARE(caption->parentWidget(), window.get());
    const QRect frame = control(*window, ControlId::InputFrame)->geometry();
    QVERIFY(frame.contains(caption->geometry()));
    // With the frame at y 9 and ApertureEdit at y 18 inside it, the caption must be at y 27.
    QCOMPARE(caption->y(), frame.y() + field(ControlId::ApertureEdit)->y()); // the same row as the inputs
    // childAt at the caption's centre returning the caption proves that nothing else, the frame
    // included, is stacked above it.
    QCOMPARE(window->childAt(caption->geometry().center()), caption);
}

// In window coordinates: ApertureCaption at 12 + 10 = 22, 60 wide, ends at 82, where ApertureEdit
// starts (12 + 70); MagnificationCaption at 142, 72 wide, ends at 214 = 12 + 202.
void TestMainWindow::caption_fields_end_where_inputs_begin()
{
    const auto leftInWindow = [this](ControlId name) {
        return field(name)->mapTo(window.get(), QPoint(0, 0)).x();
    };
    QCOMPARE(leftInWindow(ControlId::ApertureCaption) + field(ControlId::ApertureCaption)->width(),
             leftInWindow(ControlId::ApertureEdit));
    QCOMPARE(leftInWindow(ControlId::MagnificationCaption) + field(ControlId::MagnificationCaption)->width(),
             leftInWindow(ControlId::MagnificationEdit));
}

void TestMainWindow::tab_order_cycles_both_ways()
{
    // Ten distinct controls, the captions included; the first is repeated at the end, so ten Tabs
    // must return focus to ApertureEdit.
    const std::array cycle{ControlId::ApertureEdit,          ControlId::MagnificationEdit,
                           ControlId::ApertureCaption,       ControlId::MagnificationCaption,
                           ControlId::ComputeButton,         ControlId::MaxMagnificationField,
                           ControlId::MinMagnificationField, ControlId::LimitingMagnitudeField,
                           ControlId::ResolvingAngleField,   ControlId::PlateScaleField,
                           ControlId::ApertureEdit};
    // Forward: each Tab is sent to whatever has focus, and focus must land on the next control in
    // the cycle.
    for (std::size_t i = 1; i < cycle.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control(*window, cycle[i]));
    }
    // Starting at index 10, the first check is against cycle[9], PlateScaleField, and the tenth
    // Backtab ends on cycle[0], ApertureEdit.
    for (std::size_t i = cycle.size() - 1; i-- > 0;) { // from the last but one back to the first
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), control(*window, cycle[i]));
    }
}

void TestMainWindow::compute_data()
{
    QTest::addColumn<QString>("aperture");
    QTest::addColumn<QString>("magnification");
    QTest::addColumn<int>("presses");
    // Rows of five texts, one per result field, in kResultFields order.
    QTest::addColumn<QStringList>("expected"); // "old" marks a field that kept its text
    QTest::addColumn<bool>("box");

    // Every field keeps the "old" text the test wrote before computing.
    const QStringList allOld{"old", "old", "old", "old", "old"};
    const QStringList lines100x41 = quorrin::test::typicalLines();
    QTest::newRow("100 and 41") << "100"
                                << "41" << 1 << lines100x41 << false;
    // A second press gives the same five lines, so results replace earlier text rather than adding
    // to it.
    QTest::newRow("two runs in a row") << "100"
                                       << "41" << 2 << lines100x41 << false;
    // The error box appears and no result field changes.
    QTest::newRow("aperture not a number") << "abc"
                                           << "41" << 1 << allOld << true;
    QTest::newRow("empty aperture") << ""
                                    << "41" << 1 << allOld << true;
    // Aperture 0 still writes the two magnification lines, as "0 倍", before the box; the other
    // three fields keep "old".
    QTest::newRow("aperture 0 writes two lines")
        << "0"
        << "41" << 1 << QStringList{u"最大放大倍率=0 倍"_s, u"最小放大倍率=0 倍"_s, "old", "old", "old"}
        << true;
    // The first four typical lines, with PlateScaleField keeping "old"; an empty or zero
    // magnification writes these and shows the box as well.
    const QStringList fourLines = lines100x41.first(4) << "old";
    QTest::newRow("empty magnification writes four lines") << "100"
                                                           << "" << 1 << fourLines << true;
    QTest::newRow("magnification 0 writes four lines") << "100"
                                                       << "0" << 1 << fourLines << true;
}

void TestMainWindow::compute()
{
    QFETCH(QString, aperture);
    QFETCH(QString, magnification);
    QFETCH(int, presses);
    QFETCH(QStringList, expected);
    QFETCH(bool, box);

    // Filling the fields with "old" first tells a field the compute left alone from one it wrote
    // or emptied.
    for (const ControlId name : kResultFields)
        field(name)->setText(u"old"_s);

    // Records each message box shown while it lives; the rows expect one per press when `box` is
    // set and none otherwise.
    BoxAnswerer answerer;
    for (int i = 0; i < presses; ++i)
        computeWith(aperture, magnification);

    QCOMPARE(resultTexts(*window), expected);
    QCOMPARE(answerer.seen().size(), box ? presses : 0);
    for (const auto &seen : answerer.seen()) {
        // Every box has the same text, title, single OK button and no icon.
        QCOMPARE(seen.text, u"请输入正确的数据!"_s);
        QCOMPARE(seen.title, u"Err"_s);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
    }
    // Computing never alters the inputs, even when they are refused.
    QCOMPARE(field(ControlId::ApertureEdit)->text(), aperture);
    QCOMPARE(field(ControlId::MagnificationEdit)->text(), magnification);
    // Focus stays on the button the click put it on, even after a box.
    QCOMPARE(window->focusWidget(), control(*window, ControlId::ComputeButton)); // where the click put it
}

void TestMainWindow::space_and_enter_press_a_focused_button_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

// The button has focus and is not default; each of Space, Return and Enter must press it and write
// the typical lines.
void TestMainWindow::space_and_enter_press_a_focused_button()
{
    QFETCH(int, key);
    field(ControlId::ApertureEdit)->setText(u"100"_s);
    field(ControlId::MagnificationEdit)->setText(u"41"_s);
    auto *button = control<QPushButton>(*window, ControlId::ComputeButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key(key));
    QCOMPARE(resultTexts(*window), quorrin::test::typicalLines());
}

void TestMainWindow::enter_in_an_input_computes_nothing_data()
{
    QTest::addColumn<ControlId>("input");
    QTest::addColumn<int>("key");
    QTest::newRow("Return in ApertureEdit") << ControlId::ApertureEdit << int(Qt::Key_Return);
    QTest::newRow("Enter in ApertureEdit") << ControlId::ApertureEdit << int(Qt::Key_Enter);
    QTest::newRow("Return in MagnificationEdit") << ControlId::MagnificationEdit << int(Qt::Key_Return);
    QTest::newRow("Enter in MagnificationEdit") << ControlId::MagnificationEdit << int(Qt::Key_Enter);
}

// In a fresh window the results are empty, so after Return or Enter in an input they must still be
// five empty strings and no box appears.
void TestMainWindow::enter_in_an_input_computes_nothing()
{
    QFETCH(ControlId, input);
    QFETCH(int, key);
    field(ControlId::ApertureEdit)->setText(u"100"_s);
    field(ControlId::MagnificationEdit)->setText(u"41"_s);
    QLineEdit *edit = field(input);
    edit->setFocus();
    BoxAnswerer answerer;
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(resultTexts(*window), QStringList(5));
    QVERIFY(answerer.seen().isEmpty());
}

void TestMainWindow::read_only_fields_cannot_be_changed_but_can_be_copied_data()
{
    QTest::addColumn<ControlId>("name");
    // Both captions, and the first and last result field.
    for (const ControlId name : {ControlId::ApertureCaption, ControlId::MagnificationCaption,
                                 ControlId::MaxMagnificationField, ControlId::PlateScaleField})
        QTest::newRow(nameOf(name)) << name;
}

// Compute first so the result fields hold text worth copying.
void TestMainWindow::read_only_fields_cannot_be_changed_but_can_be_copied()
{
    QFETCH(ControlId, name);
    computeWith(u"100"_s, u"41"_s);
    QLineEdit *edit = field(name);
    const QString before = edit->text();
    // A click focuses even a read-only field, which is what lets it be selected and copied.
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), edit);
    // Typed keys, Backspace, Delete and Ctrl+V must all leave the text as it was.
    QTest::keyClicks(edit, u"9x"_s);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), before);
    // Select all and copy must put the whole text on the clipboard.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), before);
}

namespace {

// How a test gives a field text: typed, or pasted through one of its paths.
enum class Edit { TypeOne, CtrlV, ShiftInsert, Menu };
// How the clipboard offers its text: as Qt's own text, or also as UTF-8
// bytes, as other programs do.
enum class Offer { Text, Utf8 };

// Puts `text` on the clipboard for the paste paths; the clipboard takes ownership of the
// QMimeData, which is why it is allocated with new and never deleted here.
void offer(const QString &text, Offer how)
{
    auto *data = new QMimeData;
    data->setText(text);
    // With Utf8, the same text is also offered as raw bytes, so a Chinese character counts three
    // bytes and an emoji four on that path.
    if (how == Offer::Utf8)
        data->setData(u"text/plain;charset=utf-8"_s, text.toUtf8());
    QApplication::clipboard()->setMimeData(data);
}

// The menu a right click on `field` opens.
QMenu *openContextMenu(QLineEdit *field)
{
    // The event carries the field's centre both in local and in global coordinates, as a real
    // right click would.
    const QPoint centre = field->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre, field->mapToGlobal(centre));
    QApplication::sendEvent(field, &event);
    // Null if no popup opened or it is not a QMenu; edit's QVERIFY catches that.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// A menu's items as a user reads them, with those that cannot be chosen marked.
QStringList menuItems(const QMenu &menu)
{
    // Separators read "-", disabled items get " (off)" after their text, so enabled state is part
    // of what two menus compare on.
    QStringList items;
    for (const QAction *action : menu.actions())
        items << (action->isSeparator() ? u"-"_s
                                        : action->text() + (action->isEnabled() ? u""_s : u" (off)"_s));
    return items;
}

// Carries out one edit the way a user would: a typed key, one of the two paste shortcuts, or the
// context menu's paste item.
void edit(QLineEdit *field, Edit how)
{
    switch (how) {
    case Edit::TypeOne:
        QTest::keyClick(field, Qt::Key_1);
        return;
    case Edit::CtrlV:
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        return;
    case Edit::ShiftInsert:
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        return;
    // Braces give the menu pointer its own scope inside the case; a failed QVERIFY returns from
    // edit early.
    case Edit::Menu: {
        QMenu *menu = openContextMenu(field);
        QVERIFY(menu);
        for (QAction *action : menu->actions()) {
            // Matched by prefix against the translated "&Paste", since a menu item's text may
            // carry a tab and its shortcut after the label.
            if (action->text().startsWith(QLineEdit::tr("&Paste")))
                action->trigger();
        }
        // The menu is closed so that no popup is left open for later key clicks.
        menu->close();
        return;
    }
    }
}

} // namespace

void TestMainWindow::inputs_refuse_edits_past_the_length_limit_data()
{
    QTest::addColumn<ControlId>("input");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selected"); // characters selected at the end of `before`
    QTest::addColumn<Edit>("how");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<Offer>("offered");
    QTest::addColumn<bool>("refused");

    // Each row is sized from the limit, so the rows stay right if the limit changes.
    const int limit = quorrin::ui::kInputLengthLimit;
    // A field holding exactly `limit` characters.
    const QString full(limit, QLatin1Char('1'));
    for (const ControlId input : {ControlId::ApertureEdit, ControlId::MagnificationEdit}) {
        const QByteArray name(nameOf(input));
        // "12" plus limit − 2 threes fills the field exactly to the limit.
        QTest::newRow(name + ": a paste that fills the field to the limit goes in whole")
            << input << "12" << 0 << Edit::CtrlV << QString(limit - 2, QLatin1Char('3')) << Offer::Text
            << false;
        // "12" plus limit − 1 threes is one character over the limit.
        QTest::newRow(name + ": one character past the limit is refused")
            << input << "12" << 0 << Edit::CtrlV << QString(limit - 1, QLatin1Char('3')) << Offer::Text
            << true;
        QTest::newRow(name + ": ten million digits are refused")
            << input << "100" << 0 << Edit::CtrlV << QString(10'000'000, u'9') << Offer::Text << true;
    }
    // A typed key into a full field must be refused just as a paste is.
    QTest::newRow("a key typed into a full field is refused")
        << ControlId::ApertureEdit << full << 0 << Edit::TypeOne << QString() << Offer::Text << true;
    QTest::newRow("a key typed into a field one short of the limit goes in")
        << ControlId::ApertureEdit << full.left(limit - 1) << 0 << Edit::TypeOne << QString() << Offer::Text
        << false;

    // Offered as UTF-8 too, an over-long text is refused by its size alone:
    // three bytes a character must never refuse what fits.
    const QString digits = QString(limit - 2, QLatin1Char('3'));
    // With "12", limit − 2 Chinese characters fill the field in UTF-16 units but take 3 × (limit −
    // 2) bytes as UTF-8.
    const QString chinese(limit - 2, QChar(u'中')); // three bytes each
    // Each U+1F52D is two UTF-16 units, so (limit − 2) / 2 of them add up to limit − 2 units at
    // most.
    QString emoji; // four bytes for two UTF-16 units
    for (int i = 0; i < (limit - 2) / 2; ++i)
        emoji += u"\U0001F52D"_s;
    for (const auto &[how, path] :
         {std::pair{Edit::CtrlV, "Ctrl+V"}, std::pair{Edit::ShiftInsert, "Shift+Insert"},
          std::pair{Edit::Menu, "the menu"}}) {
        const QByteArray by = QByteArray(" by ") + path;
        QTest::newRow("UTF-8 digits that fill the field go in" + by)
            << ControlId::ApertureEdit << "12" << 0 << how << digits << Offer::Utf8 << false;
        QTest::newRow("ten million UTF-8 digits are refused" + by)
            << ControlId::ApertureEdit << "12" << 0 << how << QString(10'000'000, u'7') << Offer::Utf8
            << true;
        QTest::newRow("Chinese that fills the field goes in" + by)
            << ControlId::ApertureEdit << "12" << 0 << how << chinese << Offer::Utf8 << false;
        QTest::newRow("Chinese one character too long is refused" + by)
            << ControlId::ApertureEdit << "12" << 0 << how << chinese + u'中' << Offer::Utf8 << true;
        QTest::newRow("emoji that fill the field go in" + by)
            << ControlId::ApertureEdit << "12" << 0 << how << emoji << Offer::Utf8 << false;
        QTest::newRow("emoji one too many are refused" + by)
            << ControlId::ApertureEdit << "12" << 0 << how << emoji + u"\U0001F52D"_s << Offer::Utf8 << true;
        // Three selected characters are replaced, so "456" leaves the length at the limit, while
        // "4567" in the next row would make it limit + 1.
        QTest::newRow("a paste over a selection counts it as room" + by)
            << ControlId::ApertureEdit << full << 3 << how << u"456"_s << Offer::Utf8 << false;
        QTest::newRow("a paste one longer than the selection is refused" + by)
            << ControlId::ApertureEdit << full << 3 << how << u"4567"_s << Offer::Utf8 << true;
        // Three Chinese characters are nine UTF-8 bytes but only three units, so they fit in place
        // of three selected ones.
        QTest::newRow("Chinese over a selection counts it as room" + by)
            << ControlId::ApertureEdit << full << 3 << how << u"望远镜"_s << Offer::Utf8 << false;
    }
}

void TestMainWindow::inputs_refuse_edits_past_the_length_limit()
{
    QFETCH(ControlId, input);
    QFETCH(QString, before);
    QFETCH(int, selected);
    QFETCH(Edit, how);
    QFETCH(QString, pasted);
    QFETCH(Offer, offered);
    QFETCH(bool, refused);

    QLineEdit *edit = field(input);
    edit->setFocus();
    // Inserted as an edit rather than set, so undo further down has a step to return to.
    edit->insert(before);
    QCOMPARE(edit->text(), before);
    // Selects the last `selected` characters; a length of zero selects nothing and leaves the
    // cursor at the end.
    edit->setSelection(int(before.size()), -selected);
    // Only the paste paths need the clipboard filled.
    if (how != Edit::TypeOne)
        offer(pasted, offered);
    QSignalSpy rejections(edit, &QLineEdit::inputRejected);
    // The beep is counted through a child timer named "refusalBeep", by its timeout signal.
    QSignalSpy beeps(edit->findChild<QTimer *>(u"refusalBeep"_s), &QTimer::timeout);
    ::edit(edit, how);
    // For example, a full field with 3 selected characters and "456" pasted gives limit − 3 ones
    // followed by "456".
    const QString after = before.left(before.size() - selected) + (how == Edit::TypeOne ? u"1"_s : pasted);
    QCOMPARE(edit->text(), refused ? before : after);
    // inputRejected fires exactly when the edit is refused.
    QCOMPARE(rejections.isEmpty(), !refused);
    // One refused edit, one beep.
    QCoreApplication::processEvents();
    // The timeout is only delivered through the event loop, hence processEvents before counting.
    QCOMPARE(beeps.size(), refused ? 1 : 0);
    if (!refused && how != Edit::TypeOne) { // a typed key joins the insert's undo step
        // One undo must restore `before`, so an accepted paste forms a single undo step of its
        // own.
        edit->undo();
        QCOMPARE(edit->text(), before);
    }
}

void TestMainWindow::input_menu_is_qts_own_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selected"); // characters selected at the end
    QTest::addColumn<bool>("edited"); // typed into, so that there is an undo step
    QTest::addColumn<QString>("clipboard");
    // The rows cover the states that enable or disable items: empty field and clipboard, partial
    // and full selection, and an undo step.
    QTest::newRow("empty field, empty clipboard") << QString() << 0 << false << QString();
    QTest::newRow("text, nothing selected, text on the clipboard") << u"100"_s << 0 << false << u"41"_s;
    QTest::newRow("part selected") << u"100"_s << 2 << false << u"41"_s;
    QTest::newRow("all selected") << u"100"_s << 3 << false << QString();
    QTest::newRow("typed into") << u"100"_s << 0 << true << QString();
}

// The fields open a menu of their own, so that 粘贴 is checked like the keys;
// it must read as Qt's standard one.
void TestMainWindow::input_menu_is_qts_own()
{
    QFETCH(QString, text);
    QFETCH(int, selected);
    QFETCH(bool, edited);
    QFETCH(QString, clipboard);

    QLineEdit *edit = field(ControlId::ApertureEdit);
    edit->setFocus();
    edit->setText(text);
    // A typed key gives the field an undo step.
    if (edited)
        QTest::keyClick(edit, Qt::Key_7);
    edit->setSelection(int(edit->text().size()), -selected);
    if (clipboard.isEmpty())
        QApplication::clipboard()->clear();
    else
        QApplication::clipboard()->setText(clipboard);

    // A reference menu built by Qt for the same field in the same state; the caller owns it, hence
    // the unique_ptr.
    const std::unique_ptr<QMenu> standard(edit->createStandardContextMenu());
    QMenu *menu = openContextMenu(edit);
    QVERIFY(menu);
    // Same items in the same order, with the same ones enabled and disabled.
    QCOMPARE(menuItems(*menu), menuItems(*standard));
    menu->close();
}

void TestMainWindow::compute_button_shows_a_glyph_not_a_box()
{
    auto *button = control<QPushButton>(*window, ControlId::ComputeButton);
    const QString caption = button->text();
    // One glyph: a single UTF-16 unit, or a single code point written as a surrogate pair.
    QCOMPARE(caption.size() == 1 || caption.toUcs4().size() == 1, true);
    const char32_t glyph = caption.toUcs4().first();
    // An '@' passes only with the Wingdings 3 family set; any other character must have a glyph in
    // the button's font, so it cannot draw as a box.
    if (glyph == U'@')
        QCOMPARE(button->font().family(), u"Wingdings 3"_s);
    else
        QVERIFY(QFontMetrics(button->font()).inFontUcs4(glyph));
}

void TestMainWindow::texts_fit_their_controls()
{
    // Compute first so the result fields have text; textFits fails any control that draws no ink.
    computeWith(u"100"_s, u"41"_s);
    // All controls are checked before the one QVERIFY, so every misfit is warned about in a single
    // run.
    bool allFit = true;
    for (const ControlId name :
         {ControlId::ApertureCaption, ControlId::MagnificationCaption, ControlId::MaxMagnificationField,
          ControlId::MinMagnificationField, ControlId::LimitingMagnitudeField, ControlId::ResolvingAngleField,
          ControlId::PlateScaleField})
        allFit &= textFits(*field(name));
    for (const ControlId name :
         {ControlId::HomePageLink, ControlId::AuthorCaption, ControlId::AuthorName, ControlId::NameCopy})
        allFit &= textFits(*control<BaselineLabel>(*window, name));
    for (const ControlId name : {ControlId::InputFrame, ControlId::ResultFrame}) {
        // The caption is centred in its rectangle, one line high.
        auto *frame = control<GroupFrame>(*window, name);
        const QRect caption = frame->titleRect();
        const QFontMetrics fm = frame->fontMetrics();
        // The title's baseline is its top plus half of the spare height plus the ascent: with a
        // title rect 18 high, a font 14 high and an ascent of 11, the baseline is 13 below the
        // top.
        const int baseline = caption.y() + (caption.height() - fm.height()) / 2 + fm.ascent();
        const int left = caption.x() + (caption.width() - fm.horizontalAdvance(frame->title())) / 2;
        // The tight ink box is relative to the baseline origin, so it is moved to the computed
        // left and baseline.
        const QRect ink = fm.tightBoundingRect(frame->title()).translated(left, baseline);
        if (!(caption.contains(ink) && frame->rect().contains(caption)))
            qWarning() << nameOf(name) << "caption ink" << ink << "outside" << caption;
        // The ink must lie inside the title rectangle, and that rectangle inside the frame.
        allFit &= caption.contains(ink) && frame->rect().contains(caption);
    }
    QVERIFY(allFit);
}

void TestMainWindow::credit_line_stands_on_one_baseline()
{
    // Where a label draws its baseline, in the window.
    const auto baseline = [this](ControlId name) {
        auto *label = control<BaselineLabel>(*window, name);
        // The baseline is given in label coordinates and mapped to a window y; -1 stands for a
        // label with none set.
        return label->baseline() < 0 ? -1 : label->mapTo(window.get(), QPoint(0, label->baseline())).y();
    };
    // The caption must have a baseline set, or the next comparison could pass with two -1 values.
    QVERIFY(baseline(ControlId::AuthorCaption) > 0);
    QCOMPARE(baseline(ControlId::AuthorName), baseline(ControlId::AuthorCaption));
    // The copy keeps its place relative to the name, diagonal steps aside.
    auto *name = control(*window, ControlId::AuthorName);
    auto *copy = control(*window, ControlId::NameCopy);
    // The copy's baseline lies as far below its own top as the name's does below its top.
    QCOMPARE(baseline(ControlId::NameCopy) - copy->y(), baseline(ControlId::AuthorName) - name->y());
}

void TestMainWindow::qt_texts_are_chinese_in_any_locale()
{
    // Fails with the name of the missing package rather than with a text comparison.
    QVERIFY2(translated, "Qt's Chinese translation is missing (qt6-translations-l10n)");
    // A platform theme may add an accelerator, as in "确定(&O)", and menus
    // show the shortcut after a tab: compared without either.
    const auto caption = [](QString text) {
        // For example, "粘贴(&P)" followed by a tab and "Ctrl+V" becomes "粘贴".
        text = text.section(u'\t', 0, 0);
        text.remove(QRegularExpression(u"\\(&.\\)"_s));
        return text.remove(u'&');
    };
    BoxAnswerer answerer;
    // "abc" forces the error box, whose OK text comes from Qt's translation.
    computeWith(u"abc"_s, u"41"_s);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(caption(answerer.seen().first().okText), u"确定"_s);
    QCOMPARE(answerer.seen().first().title, u"Err"_s);
    QCOMPARE(answerer.seen().first().text, u"请输入正确的数据!"_s);

    // Qt's own standard menu: seven items once separators are skipped, all expected in Chinese.
    const std::unique_ptr<QMenu> menu(field(ControlId::ApertureEdit)->createStandardContextMenu());
    QStringList items;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            items << caption(action->text());
    }
    QCOMPARE(items,
             (QStringList{u"撤消"_s, u"重做"_s, u"剪切"_s, u"复制"_s, u"粘贴"_s, u"删除"_s, u"全选"_s}));
}

void TestMainWindow::accessible_names_data()
{
    QTest::addColumn<ControlId>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::newRow("ApertureEdit") << ControlId::ApertureEdit << u"有效口径 (毫米)"_s;
    QTest::newRow("MagnificationEdit") << ControlId::MagnificationEdit << u"使用的倍率"_s;
    QTest::newRow("ComputeButton") << ControlId::ComputeButton << u"计算"_s;
    QTest::newRow("MaxMagnificationField") << ControlId::MaxMagnificationField << u"最大放大倍率"_s;
    QTest::newRow("MinMagnificationField") << ControlId::MinMagnificationField << u"最小放大倍率"_s;
    QTest::newRow("LimitingMagnitudeField") << ControlId::LimitingMagnitudeField << u"目视极限星等"_s;
    QTest::newRow("ResolvingAngleField") << ControlId::ResolvingAngleField << u"分辨角"_s;
    QTest::newRow("PlateScaleField") << ControlId::PlateScaleField << u"照相底片上一毫米代表的天空"_s;
}

void TestMainWindow::accessible_names()
{
    QFETCH(ControlId, name);
    QFETCH(QString, accessibleName);
    // The name comes through Qt's accessibility interface, the one that assistive tools query.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control(*window, name));
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), accessibleName);
}

// QTEST_MAIN rather than the guiless one, since these tests create widgets and need a
// QApplication.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

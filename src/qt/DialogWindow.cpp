// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/DialogWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

#include "qt/Art.h"
#include "qt/QtDesktop.h"
#include "qt/QtEventLoop.h"

namespace flimm {

namespace {

// Builds the new-game dialog from controls at fixed pixel places and connects it to dialog_. User
// actions go through dispatch or sideTrip to a handler of dialog_. State comes back when refresh
// copies the caption, best score, name, rows and ItemIndex into the controls. execModal refreshes
// and centres the window, then blocks until close ends the dialog. shownSelection_ remembers the
// last row set from the logic, so that selectRow and refresh leave alone a row the player moved by
// keyboard.
QFont boldFont() { return toQFont(Font{"MS Sans Serif", 11, true}); }

QPushButton* button(QWidget* parent, const char* caption, QRect place, bool bold) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setGeometry(place);
    // Push buttons in a QDialog are auto-default. Left so, Enter in the name field would click a
    // button as well as emit returnPressed.
    b->setAutoDefault(false);
    b->setDefault(false);
    if (bold) b->setFont(boldFont());
    return b;
}

// A list that reports every press once the press has selected its row. A
// press below the last row keeps the selection, which then counts.
class PressList : public QListWidget {
public:
    PressList(QWidget* parent, std::function<void()> onPress) : QListWidget(parent), onPress_(std::move(onPress)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // itemAt wants viewport coordinates, which is what the event carries. The mouse button
        // isn't checked, so a right press is reported too.
        if (itemAt(event->position().toPoint())) QListWidget::mousePressEvent(event);
        onPress_();
    }

private:
    std::function<void()> onPress_;
};

QListWidget* list(QWidget* parent, QRect place, const char* hint, std::function<void()> onPress) {
    auto* l = new PressList(parent, std::move(onPress));
    l->setGeometry(place);
    l->setToolTip(QString::fromUtf8(hint));
    l->setFont(toQFont(Font{"MS Sans Serif", 11, false}));
    l->setUniformItemSizes(true);
    l->setStyleSheet("QListWidget { background: #00FFFF; } QListWidget::item { height: 13px; }");
    return l;
}

}  // namespace

// The null parent makes this a top-level window; the controls are its children and are deleted
// with it. dialog and loop are kept by reference and must outlive it.
DialogWindow::DialogWindow(NeuesSpielDlg& dialog, Art& art, QtEventLoop& loop, std::function<void()> onHidden)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      dialog_(dialog),
      loop_(loop),
      onHidden_(std::move(onHidden)) {
    setFixedSize(392, 533);
    setAutoFillBackground(true);
    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 0));
    setPalette(yellow);
    setFont(toQFont(Font{"MS Sans Serif", 11, false}));

    auto* bevel = new QFrame(this);
    bevel->setGeometry(9, 64, 376, 345);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    link_ = new QLabel(this);
    link_->setGeometry(0, 483, 392, 27);
    // Drawn at the strip's size and the screen's resolution, not scaled into it.
    link_->setPixmap(QPixmap::fromImage(art.picture("LinkStreifen", 392, 27, false, devicePixelRatioF())));
    link_->setToolTip(QString::fromUtf8("Hier gehts zur Seite von Quirlwerk im Internet"));
    link_->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter watches for the mouse release.
    link_->installEventFilter(this);

    auto* keys = new QLabel(QString::fromUtf8("Pause während dem Spiel mit [P] und  Beenden mit  [Esc}"), this);
    keys->setFont(boldFont());
    keys->move(33, 413);
    keys->adjustSize();
    // The font that stands in for the old one runs wider; the line must still end inside the dialog.
    for (QFont font = keys->font(); keys->geometry().right() >= width() - 4 && font.pixelSize() > 8;) {
        // The label starts at x = 33 and the limit is 392 - 4 = 388, so it fits once it is at most
        // 355 wide. From 11 pixels the font shrinks at most three times and stops at 8, even if
        // the line is still too long.
        font.setPixelSize(font.pixelSize() - 1);
        keys->setFont(font);
        keys->adjustSize();
    }

    bestScore_ = new QLabel(this);
    bestScore_->setTextFormat(Qt::PlainText);  // a name is shown as typed, tags and spaces too
    bestScore_->setFont(boldFont());
    bestScore_->move(8, 8);

    // The lambda reads scores_ when a press comes, long after this assignment is done.
    scores_ = list(this, {12, 64, 186, 342}, "Die erreichte Punktzahl", [this] { listPressed(scores_); });
    name_ = new QLineEdit(this);
    name_->setGeometry(8, 32, 281, 24);
    name_->setFont(toQFont(Font{"MS Sans Serif", 13, false}));
    name_->setToolTip("Geben Sie hier Ihren Namen ein");
    auto* cancel = button(this, "Ab&brechen", {295, 436, 90, 29}, true);
    auto* clear = button(this, "Liste &löschen", {7, 436, 90, 29}, true);
    auto* help = button(this, "&Hilfe", {152, 436, 90, 29}, true);
    auto* ok = button(this, "OK", {296, 28, 89, 29}, false);
    // This list starts at x = 196 while scores_ ends at 12 + 186 = 198. Created later, it lies on
    // top and covers the two shared columns.
    names_ = list(this, {196, 64, 186, 342}, "Auswahl des Spielernamens", [this] { listPressed(names_); });
    speed_ = new QSpinBox(this);
    speed_->setGeometry(319, 512, 50, 22);
    speed_->setRange(50, 70);
    speed_->setSingleStep(10);
    speed_->setValue(50);
    speed_->setToolTip(QString::fromUtf8("Höherer Wert = langsamer"));
    speed_->hide();  // the speed setting is never offered

    // paintEvent relies on this policy too: it leaves out the area of visible children that take
    // the focus.
    for (QWidget* w : std::initializer_list<QWidget*>{name_, scores_, clear, cancel, help, ok, names_, speed_})
        w->setFocusPolicy(Qt::StrongFocus);
    // Without this chain Tab would follow the order of creation, which begins with scores_ instead
    // of the name field.
    setTabOrder(name_, scores_);
    setTabOrder(scores_, clear);
    setTabOrder(clear, cancel);
    setTabOrder(cancel, help);
    setTabOrder(help, ok);
    setTabOrder(ok, names_);
    setTabOrder(names_, speed_);

    // textEdited fires for typing but not for setText, so refresh can write the field without
    // calling Edit1Change.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { dispatch([this, t = text.toStdString()] { dialog_.Edit1Change(t); }); });
    connect(name_, &QLineEdit::returnPressed, this, [this] { dispatch([this] { dialog_.Edit1KeyDown(kKeyEnter); }); });
    connect(ok, &QPushButton::clicked, this, [this] { dispatch([this] { dialog_.Button2Click(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { dispatch([this] { dialog_.CancelBtnClick(); }); });
    connect(clear, &QPushButton::clicked, this, [this] { sideTrip([this] { dialog_.LoeschenButtonClick(); }); });
    connect(help, &QPushButton::clicked, this, [this] { sideTrip([this] { dialog_.Button1Click(); }); });
    connect(speed_, &QSpinBox::valueChanged, this,
            [this](int value) { dispatch([this, value] { dialog_.SpinEdit1Change(value); }); });
    connect(names_, &QListWidget::itemDoubleClicked, this,
            [this] { dispatch([this] { dialog_.ListBox2DblClick(); }); });
}

void DialogWindow::dispatch(const std::function<void()>& handler) { loop_.dispatch(handler); }

void DialogWindow::sideTrip(const std::function<void()>& handler) {
    dispatch(handler);
    // Qt gives the focus back to the clicked button when a box closes, and
    // no repaint follows the uncovering that would move it.
    focusName();
}

void DialogWindow::focusName() { name_->setFocus(); }

void DialogWindow::listPressed(QListWidget* list) {
    // An empty selection gives row -1. The row is read before the dispatch and captured by value,
    // so the handler gets the row as it was at the press.
    const auto selected = list->selectedItems();
    const int row = selected.isEmpty() ? -1 : list->row(selected.first());
    dispatch([this, list, row] {
        if (list == scores_)
            dialog_.ListBox1MouseDown(row);
        else
            dialog_.ListBox2MouseDown(row);
    });
}

void DialogWindow::selectRow(int row) {
    // Noted here so that a later refresh with the same ItemIndex doesn't set the rows again.
    shownSelection_ = row;
    scores_->setCurrentRow(row);
    names_->setCurrentRow(row);
}

void DialogWindow::execModal() {
    if (loop_.ending()) return;
    refresh();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // On a 1920x1080 screen at the origin the centres are (959, 539) and (195, 266), so the window
    // goes to (764, 273).
    move(screen.center() - rect().center());
    exec();
}

void DialogWindow::bringToFront() {
    raise();
    activateWindow();
}

// Goes straight to done, since reject would call CancelBtnClick instead of ending exec. The hide
// that follows reaches onHidden_.
void DialogWindow::close() { done(QDialog::Accepted); }

void DialogWindow::refresh() {
    setWindowTitle(QString::fromStdString(dialog_.Caption));
    bestScore_->setText(QString::fromStdString(dialog_.LabelHoechstePunktzahl));
    bestScore_->adjustSize();
    // setText moves the caret to the end, so the field is written only when its text differs.
    if (name_->text().toStdString() != dialog_.Edit1) name_->setText(QString::fromStdString(dialog_.Edit1));
    auto fill = [](QListWidget* list, const std::vector<std::string>& rows) {
        bool same = list->count() == static_cast<int>(rows.size());
        // A different count ends the loop before it starts, so rows[i] stays in range. Equal rows
        // are kept because a rebuild would lose the selection.
        for (int i = 0; same && i < list->count(); ++i) same = list->item(i)->text().toStdString() == rows[i];
        if (same) return;
        list->clear();
        for (const auto& row : rows) list->addItem(QString::fromStdString(row));
    };
    fill(scores_, dialog_.ListBox1);
    fill(names_, dialog_.ListBox2);
    // Only a selection the logic made is mirrored; keys move each list alone.
    if (dialog_.ItemIndex != shownSelection_) {
        shownSelection_ = dialog_.ItemIndex;
        scores_->setCurrentRow(shownSelection_);
        names_->setCurrentRow(shownSelection_);
    }
}

void DialogWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // Only a paint of the dialog's own surface counts, as if every control
    // that takes the focus were a window of its own: a caret or focus frame
    // repainted behind such a control must not pull the focus back.
    QRegion own = event->region();
    // Only direct children have a geometry in the dialog's own coordinates, like the region. A
    // caret blink inside name_ leaves nothing and is ignored; a repaint under bestScore_, which
    // takes no focus, calls FormPaint.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->focusPolicy() != Qt::NoFocus) own -= child->geometry();
    if (!own.isEmpty()) dispatch([this] { dialog_.FormPaint(); });
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dispatch([this] { dialog_.CancelBtnClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog also comes here when the window is asked to close. The base isn't called, so the window
// stays up until the logic calls close.
void DialogWindow::reject() {
    dispatch([this] { dialog_.CancelBtnClick(); });
}

void DialogWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Runs on other hides too, not just after close. Calling an empty std::function would throw,
    // hence the test.
    if (onHidden_) onHidden_();
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == link_ && event->type() == QEvent::MouseButtonRelease) {
        sideTrip([this] { dialog_.Image1Click(); });
        // Returning true keeps the release from the label itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace flimm

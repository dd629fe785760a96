// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>

#include "dialog/NeuesSpielDlg.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace flimm {

class Art;
class QtEventLoop;

// The new-game dialog's window, bound to the dialog's logic: it shows the
// logic's state and hands every user action to the logic's handlers.
class DialogWindow : public QDialog, public DialogView {
    Q_OBJECT
public:
    DialogWindow(NeuesSpielDlg& dialog, Art& art, QtEventLoop& loop, std::function<void()> onHidden);

    void execModal() override;
    void bringToFront() override;
    void close() override;
    void refresh() override;
    void selectRow(int row) override;
    void focusName() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dispatch(const std::function<void()>& handler);
    // Runs a handler that leads out of the dialog (a box, a viewer, the
    // browser); the player comes back to the name field.
    void sideTrip(const std::function<void()>& handler);
    void listPressed(QListWidget* list);

    NeuesSpielDlg& dialog_;
    QtEventLoop& loop_;
    std::function<void()> onHidden_;
    QLabel* bestScore_;
    QLabel* link_;
    QLineEdit* name_;
    QListWidget* scores_;
    QListWidget* names_;
    QSpinBox* speed_;
    int shownSelection_ = -1;
};

}  // namespace flimm

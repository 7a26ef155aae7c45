/*
 * Answers the suite's operator requests with modal Qt dialogs, each parented through
 * parentWidget() to the set widget or else the active window. messageBox splits its code with
 * MsgBox::iconOf and MsgBox::buttonSet, builds the buttons from buttonsFor, gives them Spanish
 * captions and maps the clicked button back to a MsgBox answer. Cancelling inputBox gives a null
 * string and cancelling pickDate an invalid date. chooseFile first rewrites the suite's filter
 * form for QFileDialog.
 */
#include "QtOperator.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Pairs a Qt button with the MsgBox answer returned for it. Order within a set matters: messageBox
// makes the first the default and returns the last when no listed button matched.
struct ButtonSpec
{
    QMessageBox::StandardButton button;
    int answer;
};

// An unknown set code falls back to a lone Ok button.
QList<ButtonSpec> buttonsFor(int set)
{
    using B = QMessageBox;
    switch (set) {
    case MsgBox::OkCancel:
        return {{B::Ok, MsgBox::Ok}, {B::Cancel, MsgBox::Cancel}};
    case MsgBox::AbortRetryIgnore:
        return {{B::Abort, MsgBox::Abort}, {B::Retry, MsgBox::Retry}, {B::Ignore, MsgBox::Ignore}};
    case MsgBox::YesNoCancel:
        return {{B::Yes, MsgBox::Yes}, {B::No, MsgBox::No}, {B::Cancel, MsgBox::Cancel}};
    case MsgBox::YesNo:
        return {{B::Yes, MsgBox::Yes}, {B::No, MsgBox::No}};
    case MsgBox::RetryCancel:
        return {{B::Retry, MsgBox::Retry}, {B::Cancel, MsgBox::Cancel}};
    default:
        return {{B::Ok, MsgBox::Ok}};
    }
}

// Exclamation becomes Qt's Warning icon; any unknown code shows no icon.
QMessageBox::Icon iconFor(int icon)
{
    switch (icon) {
    case MsgBox::Critical:
        return QMessageBox::Critical;
    case MsgBox::Question:
        return QMessageBox::Question;
    case MsgBox::Exclamation:
        return QMessageBox::Warning;
    case MsgBox::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Spanish captions, as the suite's Windows stations show them.
QString captionFor(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok:
        return QStringLiteral("Aceptar");
    case QMessageBox::Cancel:
        return QStringLiteral("Cancelar");
    case QMessageBox::Abort:
        return QStringLiteral("&Anular");
    case QMessageBox::Retry:
        return QStringLiteral("&Reintentar");
    case QMessageBox::Ignore:
        return QStringLiteral("&Omitir");
    case QMessageBox::Yes:
        return QStringLiteral("&Sí");
    case QMessageBox::No:
        return QStringLiteral("&No");
    default:
        return {};
    }
}

} // namespace

QWidget *QtOperator::parentWidget() const
{
    // An explicit parent wins; otherwise the active window, which is null when no window of the
    // application is active, leaving the dialog without a parent.
    if (m_parent)
        return m_parent;
    return QApplication::activeWindow();
}

int QtOperator::messageBox(const QString &text, int buttons, const QString &title)
{
    QMessageBox box(parentWidget());
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(iconFor(MsgBox::iconOf(buttons)));
    const auto specs = buttonsFor(MsgBox::buttonSet(buttons));
    // The buttons are combined first because setStandardButtons replaces the whole set in one
    // call.
    QMessageBox::StandardButtons all;
    for (const auto &s : specs)
        all |= s.button;
    box.setStandardButtons(all);
    // Captions can only be set after setStandardButtons, since box.button() finds just the buttons
    // already in the box.
    for (const auto &s : specs)
        box.button(s.button)->setText(captionFor(s.button));
    box.setDefaultButton(specs.first().button);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    // Example: for YesNoCancel a click on No returns MsgBox::No; a result matching no button
    // returns Cancel, the last of the set, and for a one-button set it returns Ok.
    for (const auto &s : specs)
        if (s.button == clicked)
            return s.answer;
    // Escape or the close box: the set's cancelling answer.
    return specs.size() == 1 ? MsgBox::Ok : specs.last().answer;
}

QString QtOperator::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWidget(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancelling gives a null QString whatever was typed.
    return ok ? text : QString();
}

QDate QtOperator::pickDate(const QDate &initial)
{
    QDialog dialog(parentWidget());
    dialog.setWindowTitle(QStringLiteral("Fecha"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *calendar = new QCalendarWidget(&dialog);
    // An invalid initial date opens the calendar on today.
    calendar->setSelectedDate(initial.isValid() ? initial : QDate::currentDate());
    calendar->setFirstDayOfWeek(Qt::Monday);
    layout->addWidget(calendar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating a date (double-click or Enter) accepts at once, so no Ok click is needed.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    // The selected date is read before the dialog and its child widgets are destroyed at scope
    // exit; cancelling returns an invalid QDate.
    return dialog.exec() == QDialog::Accepted ? calendar->selectedDate() : QDate();
}

QString QtOperator::chooseFile(const QString &title, const QString &filter)
{
    // The suite writes filters as "Description |*.EXT"; Qt wants "Description (*.EXT)".
    QString qtFilter = filter;
    const int bar = filter.indexOf(QLatin1Char('|'));
    // Only the first bar splits; a filter without one is passed unchanged. Example: "Texto |*.TXT"
    // becomes "Texto (*.TXT)".
    if (bar >= 0)
        qtFilter = filter.left(bar).trimmed() + QStringLiteral(" (") + filter.mid(bar + 1).trimmed() +
                   QLatin1Char(')');
    return QFileDialog::getOpenFileName(parentWidget(), title, QString(), qtFilter);
}

// The filter fields: validation, the query key F5 and the pickers.
#include "FrmClavesAutoriza.h"

#include "BusyScope.h"
#include "Operator.h"
#include "TkFieldNav.h"
#include "TkFunctions.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

// Returns the result and also sets lHayError, which fieldKeyDown reads. Only fields whose data
// field is FechaDesde or FechaHasta are checked, and an empty date passes. A refused date shows a
// message and takes the focus back.
bool FrmClavesAutoriza::CampoValida(QLineEdit *field)
{
    lHayError = false;
    const QString dataField = field->property(TkFieldNav::DataFieldProperty).toString();
    const bool isDate = dataField.compare(QLatin1String("FechaDesde"), Qt::CaseInsensitive) == 0 ||
                        dataField.compare(QLatin1String("FechaHasta"), Qt::CaseInsensitive) == 0;
    if (!isDate || field->text().isEmpty() || RequestQuery::parseDate(field->text()).isValid())
        return true;
    lHayError = true;
    m_operator.messageBox(QStringLiteral("La Fecha Ingresada no es válida!!!"),
                          MsgBox::OkOnly | MsgBox::Critical, QStringLiteral("Aviso al operador..."));
    field->setFocus();
    return false;
}

// Records the field as CampoActivo for every key. Only confirm keys, Down and Up go on to validate
// and move the focus.
void FrmClavesAutoriza::fieldKeyDown(int index, int key)
{
    CampoActivo = TxtFields[index];
    if (!TkFieldNav::IsConfirmKey(key) && key != Qt::Key_Down && key != Qt::Key_Up)
        return;
    // Every key that leaves the field validates it first: a refused date keeps the focus.
    CampoValida(CampoActivo);
    if (lHayError)
        return;
    TkFieldNav::MoveFocusByKey(key, CampoActivo);
}

// Refuses only when both bounds parse and Desde falls after Hasta; an empty or unreadable bound
// passes. For example, Desde 10/05/2024 and Hasta 01/05/2024 show the message and select the Hasta
// text.
bool FrmClavesAutoriza::datesInOrder()
{
    // Reversed bounds would give an empty list that looks like "no requests".
    const QDate desde = RequestQuery::parseDate(TxtFields[0]->text());
    const QDate hasta = RequestQuery::parseDate(TxtFields[1]->text());
    if (!desde.isValid() || !hasta.isValid() || desde <= hasta)
        return true;
    BusyScope busy(m_busy);
    m_operator.messageBox(QStringLiteral("La fecha Hasta es anterior a la fecha Desde."),
                          MsgBox::OkOnly | MsgBox::Exclamation, QStringLiteral("Aviso al operador..."));
    TxtFields[1]->setFocus();
    TxtFields[1]->selectAll();
    return false;
}

void FrmClavesAutoriza::CmdGenerar_Click()
{
    BusyScope busy(m_busy);
    if (m_hooks.generarClave)
        m_hooks.generarClave();
}

void FrmClavesAutoriza::CmdEmparejar_Click()
{
    BusyScope busy(m_busy);
    if (m_hooks.emparejarTelefono)
        m_hooks.emparejarTelefono();
}

// The button has the focus by now, so the field comes from IndiceActivo, the last line edit that
// got focus.
void FrmClavesAutoriza::CmdConsultar_Click()
{
    CampoActivo = TxtFields[IndiceActivo];
    Consultar();
}

void FrmClavesAutoriza::Consultar()
{
    // Without an active field, or a field without a tag, the key does nothing.
    if (!CampoActivo)
        return;
    const QString tag = CampoActivo->property(TkFieldNav::TagProperty).toString();
    if (tag.isEmpty())
        return;
    const bool isDate = tag.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0;
    BusyScope busy(m_busy);
    QString value;
    if (isDate) {
        // A date field opens the date picker at its current date; any other tag is passed to the
        // consultarTabla hook, when one is set.
        value = TkFunctions(m_operator).PickDate(RequestQuery::parseDate(CampoActivo->text()));
    } else if (m_hooks.consultarTabla) {
        value = m_hooks.consultarTabla(tag);
    }
    if (value.trimmed().isEmpty())
        return;
    // A pick from COMPROBANTES is never written into the field.
    if (tag.compare(QLatin1String("COMPROBANTES"), Qt::CaseInsensitive) == 0)
        return;
    // A picked date is kept as given; a table value is trimmed.
    CampoActivo->setText(isDate ? value : value.trimmed());
    const int index = int(TxtFields.indexOf(CampoActivo));
    if (index >= 0) {
        CampoActivo->setFocus();
        // Acts as if Return were typed, so the picked value is validated and the focus moves on.
        fieldKeyDown(index, Qt::Key_Return);
    }
}

bool FrmClavesAutoriza::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Lvw && event->type() == QEvent::Resize) {
        fitColumns();
        return false;
    }
    if (watched == CmdConsultar && event->type() == QEvent::FocusIn) {
        CampoActivo = TxtFields[IndiceActivo];
        return false;
    }
    // Anything that is not one of TxtFields gives -1 and goes to the base filter.
    const int index = int(TxtFields.indexOf(qobject_cast<QLineEdit *>(watched)));
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        IndiceActivo = index;
        break;
    case QEvent::FocusOut: {
        // Leaving a field resets its colours to black on white.
        QPalette p = TxtFields[index]->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        TxtFields[index]->setPalette(p);
        break;
    }
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        int key = ke->key();
        // Shift+Tab arrives as Tab with a modifier; it is mapped to Backtab so that the focus
        // moves backwards.
        if (key == Qt::Key_Tab && (ke->modifiers() & Qt::ShiftModifier))
            key = Qt::Key_Backtab;
        const bool moves = TkFieldNav::IsConfirmKey(key) || key == Qt::Key_Down || key == Qt::Key_Up;
        if (moves) {
            fieldKeyDown(index, key);
            // The key is consumed, so the line edit never handles Enter or the arrows itself.
            return true;
        }
        CampoActivo = TxtFields[index];
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

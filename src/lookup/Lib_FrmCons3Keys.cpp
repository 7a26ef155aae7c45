// The list window: keys, searches, accept and cancel, quantities, the stock-shortage report and
// the maintenance program.
#include "Lib_FrmCons3.h"

#include "BusquedaServidor.h"
#include "LookupListModel.h"
#include "LookupStore.h"
#include "Operator.h"
#include "StepRunner.h"
#include "TkFunctions.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

namespace {

// Header text of the quantity column. cantidad finds it through IndiceColumna, so a list with no
// column of exactly this header has no quantity to change.
const QString cantidadHeader = QStringLiteral("**Cantidad**");

// Compares a table name with a fixed name, ignoring surrounding spaces and letter case, so "
// vt_clientes " matches "VT_CLIENTES".
bool same(const QString &a, const char *b)
{
    return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// Returns the row of the first selected row in the selection model, or -1 when nothing is
// selected.
int Lib_FrmCons3::selectedRow() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Reads a cell by column header into last and returns last. IndiceColumna is 1-based, so position
// 3 reads model column 2. An unknown header gives 0, leaves last untouched and hands back whatever
// the previous call read.
QString Lib_FrmCons3::valueOf(int row, const QString &column, QString &last) const
{
    const int position = IndiceColumna(column);
    if (position > 0)
        last = m_model->cell(row, position - 1);
    return last;
}

// Selects the first loaded row whose cell starts with the box's trimmed text. Busqueda answers
// 1-based, so found 5 selects model row 4. With no match the selection stays where it was.
void Lib_FrmCons3::typeAhead(int k)
{
    const QComboBox *box = searchBox(k);
    if (!box)
        return;
    const int found = Busqueda(k, box->currentText().trimmed());
    if (found > 0) {
        const QModelIndex i = m_model->index(found - 1, 0);
        m_list->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
        m_list->scrollTo(i);
    }
}

// Handles F5 in box k. A new statement is built from the current one, the box's Tag, its text and
// the LIKE setting, and the list is reloaded with it.
void Lib_FrmCons3::busquedaServidor(int k)
{
    QComboBox *box = searchBox(k);
    if (!box)
        return;
    const BusquedaServidor b = BusquedaServidor::armar(SQL, m_sqlActual, box->property("Tag").toString(),
                                                       box->currentText(), CfgUsaConsultaLIKE);
    m_colaSQL = b.ColaSQL;
    SQL = b.SQL;
    {
        // Signals are blocked while the text is cleared, so the emptied box does not start a
        // type-ahead over rows that are about to be replaced.
        const QSignalBlocker quiet(box);
        box->setEditText(QString());
    }
    // m_sqlActual follows SQL, so the next F5 narrows this statement instead of the first one.
    m_sqlActual = SQL;
    Load();
    selectFirstRow();
}

void Lib_FrmCons3::CmdNueva_Click()
{
    // Goes back to the statement kept in m_sqlInicial, dropping every F5 narrowing.
    SQL = m_sqlInicial;
    Load();
    if (QComboBox *box = searchBox(0))
        box->setFocus();
}

// Returns true when the key is used here, and false to let the box take it as typing.
bool Lib_FrmCons3::searchBoxKey(int k, QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F5:
        busquedaServidor(k);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The row the type-ahead found is the one the supervisor wants: take it, as Enter in the list does.
        CmdAceptar_Click();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        // Arrow and page keys move the list. Focus goes to the list and the same key is sent to it
        // without modifiers, so Shift+Down in a box moves one row.
        m_list->setFocus();
        QKeyEvent plain(QEvent::KeyPress, event->key(), Qt::NoModifier);
        QCoreApplication::sendEvent(m_list, &plain);
        return true;
    }
    default:
        return false;
    }
}

// Handles keys pressed in the list; true means handled. Keys the switch does not take reach the
// printable-text check below.
bool Lib_FrmCons3::listKey(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CmdAceptar_Click();
        return true;
    case Qt::Key_Space:
        // Space toggles the check of the current row, or of the selected row when there is no
        // current one. Without check boxes it falls through and is typed as a space into the
        // active box.
        if (CheckBoxes) {
            const int r = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : selectedRow();
            if (r >= 0)
                m_model->setChecked(r, !m_model->isChecked(r));
            return true;
        }
        break;
    case Qt::Key_Insert:
        // Insert adds one unit; with Shift held it asks for the quantity instead.
        if (UsaCantidades) {
            cantidad(1, shift);
            return true;
        }
        break;
    case Qt::Key_Delete:
        // Shift+Delete is not taken here and falls through to the text check.
        if (UsaCantidades && !shift) {
            cantidad(-1, false);
            return true;
        }
        break;
    case Qt::Key_Backspace: {
        // Typing in the list goes on in the active search box; Backspace takes a character back.
        QComboBox *box = searchBox(m_busquedaActiva);
        if (box) {
            QString text = box->currentText();
            text.chop(1);
            box->setEditText(text);
            box->setFocus();
        }
        return true;
    }
    default:
        break;
    }
    const QString text = event->text();
    // Printable characters typed in the list are added to the end of the active search box. That
    // box then takes focus, so it keeps receiving the typing. Ctrl and Alt combinations are left
    // to the list.
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QComboBox *box = searchBox(m_busquedaActiva);
        if (box) {
            box->setEditText(box->currentText() + text);
            box->setFocus();
            box->lineEdit()->end(false);
        }
        return true;
    }
    return false;
}

// Changes the quantity cell of the current row. When ask is set it prompts for a value; otherwise
// it adds delta. Failures are reported under the name ListView1_KeyDown.
void Lib_FrmCons3::cantidad(int delta, bool ask)
{
    StepRunner run(Policies::byAnswer(
        [this](const Failure &e) { return reportFailure(e, QStringLiteral("ListView1_KeyDown")); }));
    run.run([&] {
        const int r = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : selectedRow();
        const int column = IndiceColumna(cantidadHeader) - 1;
        if (r < 0)
            throw Failure(91, QStringLiteral("No hay una fila seleccionada"));
        if (column < 0)
            throw Failure(5, QStringLiteral("No hay una columna de cantidad"));
        const QString current = m_model->cell(r, column);
        // An answer read as 0 writes a fixed text; this includes an empty answer or a missing
        // operator. Any other answer is written with two decimals, so "3" becomes "3.00". The row
        // is checked in both cases.
        if (ask) {
            QString answer =
                m_services.op ? m_services.op->inputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                                        QStringLiteral("Carga de Datos"), current)
                              : QString();
            const double value = TkFunctions::TextToDouble(answer);
            m_model->setCell(r, column,
                             value == 0 ? QStringLiteral("0.######") : QString::number(value, 'f', 2));
            m_model->setChecked(r, true);
            return;
        }
        // Starting from "2.0", delta -1 gives 1, written as "1.0", and the row stays checked. From
        // "1.0", -1 gives 0: the row is unchecked and "0.00" is written. From "0.00", +1 writes
        // "1.0" and checks the row.
        const double value = TkFunctions::TextToDouble(current) + delta;
        if (delta < 0 && value <= 0) {
            m_model->setChecked(r, false);
            m_model->setCell(r, column, QStringLiteral("0.00"));
            return;
        }
        m_model->setCell(r, column, QString::number(value, 'f', 1));
        if (delta > 0)
            m_model->setChecked(r, true);
    });
}

// On F12, offers to report the selected article as a stock shortage. This only happens in the
// articles view, with a selected row and an operator to ask.
void Lib_FrmCons3::informarFaltante()
{
    const int r = selectedRow();
    if (!m_esArticulos || r < 0 || !m_services.op)
        return;
    QString last;
    // The code comes from column idarticulo and the description from Descripcion; either one is
    // empty when its column is missing.
    const QString code = valueOf(r, QStringLiteral("idarticulo"), last).trimmed();
    const QString description = (IndiceColumna(QStringLiteral("Descripcion")) > 0
                                     ? m_model->cell(r, IndiceColumna(QStringLiteral("Descripcion")) - 1)
                                     : QString())
                                    .trimmed();
    const int answer = m_services.op->messageBox(
        QStringLiteral("Desea informar el articulo ") + code + QLatin1Char(' ') + description +
            QLatin1Char('\n') + QStringLiteral("como un faltante de stock?"),
        MsgBox::YesNo | MsgBox::Question, QStringLiteral("Atención!"));
    if (answer != MsgBox::Yes || !m_services.store)
        return;
    m_services.store->reportShortage(code, description);
}

// Accept fills Valores and ValorDevuelto from the list, then closes with Accepted. Valores becomes
// an empty list even when nothing is chosen, which tells an accept apart from a cancel's nullopt.
void Lib_FrmCons3::CmdAceptar_Click()
{
    StepRunner run(Policies::byAnswer(
        [this](const Failure &e) { return reportFailure(e, QStringLiteral("CmdAceptar_Click")); }));
    QString last;
    run.run([&] {
        if (!Valores)
            Valores = QStringList();
        // With check boxes, each checked row adds its CampoDevuelto value; the first header is
        // used when no column was named. ValorDevuelto ends up as the value of the last checked
        // row.
        if (CheckBoxes) {
            if (CampoDevuelto.isEmpty())
                CampoDevuelto = m_model->headers().value(0);
            for (int r = 0; r < m_model->rowCount(); ++r)
                if (m_model->isChecked(r))
                    Valores->append(valueOf(r, CampoDevuelto, last));
            return;
        }
        const int r = selectedRow();
        if (r < 0)
            return;
        // Without check boxes, the selected row gives one value per requested header.
        // CampoDevuelto is read last so that its value becomes ValorDevuelto. With no selected row
        // nothing is added and ValorDevuelto is empty.
        if (CmpsDevueltos)
            for (const QString &column : *CmpsDevueltos)
                Valores->append(valueOf(r, column, last));
        if (!CampoDevuelto.trimmed().isEmpty())
            valueOf(r, CampoDevuelto, last);
    });
    // ValorDevuelto is the last value valueOf produced during the step.
    ValorDevuelto = last;
    done(QDialog::Accepted);
}

// Cancel clears every result, including the requested headers, so callers see no value and no
// collection.
void Lib_FrmCons3::CmdCancelar_Click()
{
    ValorDevuelto = QString();
    CmpsDevueltos.reset();
    Valores.reset();
    done(QDialog::Rejected);
}

void Lib_FrmCons3::CmdTodos_Click()
{
    m_model->invertChecks();
}

// Starts the maintenance program for the current table through menuExes. A table not named below
// opens the default program, with the table name as its parameter.
void Lib_FrmCons3::CmdNuevo_Click()
{
    if (!m_services.menuExes)
        return;
    const QString tabla = m_nombreTabla.trimmed();
    QString programa = QStringLiteral("SHELL:Brenlow");
    QString parametro = tabla;
    if (same(tabla, "VT_CLIENTES")) {
        programa = QStringLiteral("SHELL:Cadrimo");
        parametro = QStringLiteral("1");
    } else if (same(tabla, "VT_PROVEEDORES")) {
        programa = QStringLiteral("SHELL:Cadrimo");
        parametro = QStringLiteral("0");
    } else if (same(tabla, "V_TA_Tecnicos")) {
        programa = QStringLiteral("SHELL:Felunta");
        parametro.clear();
    } else if (same(tabla, "V_TA_VENDEDORES")) {
        programa = QStringLiteral("SHELL:Gostrel");
        parametro.clear();
    } else if (same(tabla, "V_MA_ARTICULOS") || same(tabla, "VT_MA_ARTICULOS")) {
        programa = QStringLiteral("SHELL:Harbiko");
        parametro.clear();
    }
    try {
        m_services.menuExes(programa, parametro);
    } catch (const Failure &) {
        // The button reports nothing: a program that does not start leaves the lookup as it was.
    }
}

// Counting loads here lets prepareSearchStep drop a chain started by an earlier load or sort.
void Lib_FrmCons3::prepareSearchWhileIdle()
{
    // A column at a time, each step waiting at most a few milliseconds for the keys made beside
    // the load, so the window keeps answering: by the first key typed in a search box its column
    // is usually ready.
    const int load = ++m_loadCount;
    QTimer::singleShot(0, this, [this, load] { prepareSearchStep(load, 0); });
}

// Prepares one column per turn of the event loop. It stops once a newer load has started or every
// column is done. A column whose prepareSearch returns false is tried again on the next turn.
void Lib_FrmCons3::prepareSearchStep(int load, int column)
{
    if (load != m_loadCount || column >= m_model->columnCount())
        return;
    const int next = m_model->prepareSearch(column) ? column + 1 : column;
    QTimer::singleShot(0, this, [this, load, next] { prepareSearchStep(load, next); });
}

void Lib_FrmCons3::headerClicked(int column)
{
    // The order flips on every click, whatever the column. The order starts ascending, so the
    // first click sorts descending.
    m_sortColumn = column;
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_model->sort(column, m_sortOrder);
    m_list->horizontalHeader()->setSortIndicatorShown(true);
    m_list->horizontalHeader()->setSortIndicator(column, m_sortOrder);
    // The other columns' keys follow the new order and are laid out again for scanning.
    prepareSearchWhileIdle();
}

// Handles window-level keys: F12 reports a shortage, and Escape cancels with every result cleared.
void Lib_FrmCons3::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        informarFaltante();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        CmdCancelar_Click();
        return;
    }
    // Enter is the list's and the buttons' business, not the dialog's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// Routes key and focus events of the list and the search boxes. Each box is matched both as itself
// and as its line edit.
bool Lib_FrmCons3::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // F12 is caught first, so it works the same from the list and from every box.
        if (key->key() == Qt::Key_F12) {
            informarFaltante();
            return true;
        }
        if (watched == m_list)
            return listKey(key);
        for (int k = 0; k < m_boxes.size(); ++k)
            if (watched == m_boxes.at(k) || watched == m_boxes.at(k)->lineEdit())
                return searchBoxKey(k, key);
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (int k = 0; k < m_boxes.size(); ++k) {
            QComboBox *box = m_boxes.at(k);
            if (watched != box && watched != box->lineEdit())
                continue;
            const bool in = event->type() == QEvent::FocusIn;
            // Gaining focus colours the box cyan and makes it the active box. Losing focus turns
            // it white but keeps it active, so typing in the list still goes to the last box used.
            if (in)
                m_busquedaActiva = k;
            QPalette p = box->lineEdit()->palette();
            p.setColor(QPalette::Base, in ? QColor(0x00, 0xFF, 0xFF) : QColor(Qt::white));
            box->lineEdit()->setPalette(p);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Lib_FrmCons3::closeEvent(QCloseEvent *event)
{
    // The close box leaves without accept or cancel: nothing is handed back.
    ValorDevuelto = QString();
    QDialog::closeEvent(event);
}

// The tree window: type-ahead, F5 searches, keys, accept, cancel and Nueva Busqueda.
#include "Lib_FrmCons3Tree.h"

#include "ArbolConsulta.h"
#include "LookupStore.h"
#include "StepRunner.h"
#include "TkFunctions.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeView>

namespace {

// A master table and the column in it that holds the code looked up; valorDeTabla reads the
// CampoDevuelto column of the row whose column matches.
struct Busqueda
{
    const char *tabla;
    const char *campo;
};

// The master tables, in the order they are asked, that hold the codes CampoDevuelto names.
QList<Busqueda> tablasDe(const QString &campoDevuelto)
{
    // Blanks and case don't count: " codigo " asks TA_CCOSTO and then MA_CUENTAS. Any other name
    // gives an empty list, so valorDeTabla returns nullopt and CmdAceptar_Click leaves the
    // returned value alone.
    const QString campo = campoDevuelto.trimmed().toUpper();
    if (campo == QLatin1String("IDFAMILIA"))
        return {{"@admin_V_TA_FAMILIAS", "IDFAMILIA"}};
    if (campo == QLatin1String("IDPOSICION"))
        return {{"MA_POSICIONES", "IDPOSICION"}};
    if (campo == QLatin1String("CODIGO"))
        return {{"TA_CCOSTO", "CODIGO"}, {"MA_CUENTAS", "CODIGO"}};
    return {};
}

} // namespace

int Lib_FrmCons3Tree::nodoSeleccionado() const
{
    const QModelIndexList selected = m_tree->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : m_arbol->nodoDe(selected.first());
}

// A node the model has no valid index for leaves the selection as it is; otherwise the whole row
// becomes the only selected and current one, and the tree scrolls to it.
void Lib_FrmCons3Tree::seleccionar(int nodo)
{
    const QModelIndex i = m_arbol->indiceDe(nodo);
    if (!i.isValid())
        return;
    m_tree->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    m_tree->scrollTo(i);
}

void Lib_FrmCons3Tree::typeAhead()
{
    // A negative result means no node matches the typed text, and the selection stays where it
    // was.
    const int nodo = m_arbol->busqueda(m_search->currentText());
    if (nodo >= 0)
        seleccionar(nodo);
}

void Lib_FrmCons3Tree::busquedaServidor()
{
    // Everything from the first "order by" is kept apart and put back after the new condition, so
    // "select a from t where x=1 order by a" with "ab" typed becomes "select a from t where x=1
    // and Descripcion like '%ab%' order by a".
    m_colaSQL.clear();
    m_search->setProperty("Tag", QStringLiteral("Descripcion"));
    if (SQL.contains(QLatin1String("order"), Qt::CaseInsensitive)) {
        const qsizetype at = SQL.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
        if (at >= 0) {
            m_colaSQL = SQL.mid(at);
            m_sqlActual = SQL.left(at);
        }
    }
    // Any "where" in the statement, in any case, makes the condition join with " and ".
    const QString joiner = SQL.contains(QLatin1String("where"), Qt::CaseInsensitive)
                               ? QStringLiteral(" and ")
                               : QStringLiteral(" where ");
    // The text goes in as typed (blanks and stars stay), with its quotes doubled so it cannot
    // end the literal.
    SQL = m_sqlActual + joiner + m_search->property("Tag").toString() + QStringLiteral(" like '%") +
          TkFunctions::EscapeQuotes(m_search->currentText()) + QStringLiteral("%' ") + m_colaSQL;
    {
        // The blocker keeps the clearing from emitting the combo's signals.
        const QSignalBlocker quiet(m_search);
        m_search->setEditText(QString());
    }
    // The narrowed statement becomes the current one, and Load rebuilds the tree from SQL.
    m_sqlActual = SQL;
    Load();
}

void Lib_FrmCons3Tree::CmdNueva_Click()
{
    // Back to the statement of the first load, built by the rule that statement calls for.
    SQL = m_sqlInicial;
    Load();
    m_search->setFocus();
}

bool Lib_FrmCons3Tree::searchBoxKey(QKeyEvent *event)
{
    // F5 and the paging keys are consumed; every other key goes on to the combo.
    switch (event->key()) {
    case Qt::Key_F5:
        busquedaServidor();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // Only the focus moves: this press is not passed to the tree, so its selection moves on
        // the next press.
        m_tree->setFocus();
        return true;
    default:
        return false;
    }
}

bool Lib_FrmCons3Tree::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses are watched on the combo and on its line edit, since the typed keys may reach
    // either.
    if (event->type() == QEvent::KeyPress && (watched == m_search || watched == m_search->lineEdit()))
        return searchBoxKey(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

std::optional<QString> Lib_FrmCons3Tree::valorDeTabla(const QString &codigo) const
{
    if (!m_services.store)
        return std::nullopt;
    // The tables are asked in order and the first that holds the code wins; a null column value
    // becomes empty text.
    for (const Busqueda &b : tablasDe(CampoDevuelto)) {
        if (const auto value = m_services.store->valueInRow(QLatin1String(b.tabla), QLatin1String(b.campo),
                                                            codigo, CampoDevuelto.trimmed()))
            return TkFunctions::NullToEmpty(*value);
    }
    return std::nullopt;
}

void Lib_FrmCons3Tree::CmdAceptar_Click()
{
    // Each step's Failure goes to reportFailure, and the policy turns the operator's answer into
    // going on or leaving.
    StepRunner run(Policies::byAnswer(
        [this](const Failure &e) { return reportFailure(e, QStringLiteral("CmdAceptar_Click")); }));
    const QString campo = CampoDevuelto.trimmed().toUpper();
    if (!CheckBoxes) {
        QString codigo;
        run.run([&] {
            const int nodo = nodoSeleccionado();
            if (nodo < 0)
                throw Failure(91, QStringLiteral("No hay un elemento seleccionado"));
            codigo = m_arbol->codigo(nodo);
        });
        run.run([&] {
            // Only a CampoDevuelto with master tables sets the returned value; a code no table
            // holds returns empty text.
            if (!tablasDe(campo).isEmpty())
                m_valorDevuelto = valorDeTabla(codigo).value_or(QString());
        });
    } else {
        // After a cancel the list is nullopt; it becomes an empty list again before codes are
        // added.
        if (!m_valores)
            m_valores = QStringList();
        // The loop stops as soon as the operator chose to leave after a failure.
        for (int nodo = 0; nodo < m_arbol->cantidad() && !run.hasLeft(); ++nodo) {
            run.run([&] {
                if (!m_arbol->marcado(nodo))
                    return;
                // IDFAMILIA and CODIGO return the node's own code trimmed; IDPOSICION returns the
                // MA_POSICIONES value and skips codes that table lacks; other names add nothing.
                if (campo == QLatin1String("IDFAMILIA") || campo == QLatin1String("CODIGO")) {
                    m_valores->append(m_arbol->codigo(nodo).trimmed());
                } else if (campo == QLatin1String("IDPOSICION")) {
                    if (const auto valor = valorDeTabla(m_arbol->codigo(nodo)))
                        m_valores->append(*valor);
                }
            });
        }
    }
    // After a failure the operator chose to leave: the window stays open.
    if (run.hasLeft())
        return;
    done(QDialog::Accepted);
}

void Lib_FrmCons3Tree::CmdCancelar_Click()
{
    // Cancel leaves both lists as nullopt rather than empty, and the value as empty text.
    m_valorDevuelto = QString();
    CmpsDevueltos.reset();
    m_valores.reset();
    done(QDialog::Rejected);
}

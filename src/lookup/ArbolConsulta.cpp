/*
 * Keeps the lookup tree as a flat list of nodes numbered in insertion order, each holding its
 * parent's number, its row among its siblings and its children's numbers. It shows that list to
 * views as a one-column tree whose index ids are node numbers. Between comenzar() and terminar()
 * every change is silent and the view sees a single reset; outside them each insertion sends
 * insert-row signals. Two hashes find nodes, one by exact key and one by case-folded key.
 */
#include "ArbolConsulta.h"

#include "TkFunctions.h"

namespace {

const QString RootText = QStringLiteral("Consulta...");

QString rowText(const QString &codigo, const QVariant &descripcion)
{
    // agregar() later splits this text at its first "-", so a code that holds a dash moves the
    // split: code "X-1" gives code part "X".
    return codigo + QStringLiteral(" - ") + TkFunctions::NullToEmpty(descripcion);
}

} // namespace

ArbolConsulta::ArbolConsulta(QObject *parent) : QAbstractItemModel(parent) {}

void ArbolConsulta::comenzar()
{
    // Only the first call of a build opens a reset, so a repeated comenzar() before terminar()
    // does not open a second one.
    if (!m_construyendo)
        beginResetModel();
    m_construyendo = true;
    m_nodos.clear();
    m_porClave.clear();
    m_porPrefijo.clear();
    agregar(QString(PrefijoClave), RootText, -1);
}

void ArbolConsulta::terminar()
{
    if (!m_construyendo)
        return;
    m_construyendo = false;
    endResetModel();
}

void ArbolConsulta::vaciar()
{
    // During a build the reset that is already open covers this clearing. Afterwards even the root
    // is gone, so every agregar…() returns SinPadre until comenzar() runs.
    if (!m_construyendo)
        beginResetModel();
    m_nodos.clear();
    m_porClave.clear();
    m_porPrefijo.clear();
    if (!m_construyendo)
        endResetModel();
}

void ArbolConsulta::setCheckable(bool on)
{
    if (m_checkable == on)
        return;
    if (!m_construyendo)
        beginResetModel();
    m_checkable = on;
    if (!m_construyendo)
        endResetModel();
}

ArbolConsulta::Alta ArbolConsulta::agregarFamilia(const QString &codigo, const QVariant &descripcion,
                                                  const QVariant &relative)
{
    const QString clave = PrefijoClave + codigo;
    if (m_porClave.contains(clave))
        return Alta::Repetido;
    // "A" & a null or empty relative is the root's own key.
    const int padre = nodoDeClave(PrefijoClave + TkFunctions::NullToEmpty(relative));
    if (padre < 0)
        return Alta::SinPadre;
    return agregar(clave, rowText(codigo, descripcion), padre);
}

ArbolConsulta::Alta ArbolConsulta::agregarPorPrefijo(const QString &codigo, const QVariant &descripcion)
{
    const QString clave = PrefijoClave + codigo;
    if (m_porClave.contains(clave))
        return Alta::Repetido;
    // This is never -1 while the root exists: every key starts with "A", and the root's folded key
    // "a" is the last prefix tried.
    const int padre = padrePorPrefijo(clave);
    if (padre < 0)
        return Alta::SinPadre;
    return agregar(clave, rowText(codigo, descripcion), padre);
}

int ArbolConsulta::padrePorPrefijo(const QString &clave) const
{
    // Longest first: the first hit is the longest key that prefixes this one.
    const QString folded = clave.toCaseFolded();
    // Example: with A1 and A12 present, A123 tries "a123", then finds "a12" and goes under A12,
    // while A13 misses "a13" and goes under A1. A key that differs from an existing one only in
    // letter case becomes that node's child, since the full length is tried first.
    for (qsizetype n = folded.size(); n >= 1; --n) {
        const auto it = m_porPrefijo.constFind(folded.left(n));
        if (it != m_porPrefijo.constEnd())
            return it.value();
    }
    return -1;
}

ArbolConsulta::Alta ArbolConsulta::agregar(const QString &clave, const QString &texto, int padre)
{
    // The number is the node's index in m_nodos and the internal id of its model index. Nodes are
    // only ever appended, so numbers stay fixed until the tree is emptied.
    const int numero = int(m_nodos.size());
    Nodo nodo;
    nodo.clave = clave;
    nodo.texto = texto;
    const qsizetype dash = texto.indexOf(QLatin1Char('-'));
    // Without a "-" (the root) the code part stays empty and the whole text is the description.
    if (dash >= 0)
        nodo.parteCodigo = texto.left(dash).trimmed();
    nodo.parteDescripcion = texto.mid(dash + 1).trimmed();
    nodo.padre = padre;
    nodo.fila = padre < 0 ? 0 : int(m_nodos.at(padre).hijos.size());
    const bool avisar = !m_construyendo;
    // The parent's index and the new row are taken while the list is still unchanged, as
    // beginInsertRows requires.
    if (avisar)
        beginInsertRows(padre < 0 ? QModelIndex() : indiceDe(padre), nodo.fila, nodo.fila);
    m_nodos.append(nodo);
    if (padre >= 0)
        m_nodos[padre].hijos.append(numero);
    m_porClave.insert(clave, numero);
    const QString folded = clave.toCaseFolded();
    // Only the first node with a given folded key serves prefix lookups. Later case variants can
    // be reached by exact key only.
    if (!m_porPrefijo.contains(folded))
        m_porPrefijo.insert(folded, numero);
    if (avisar)
        endInsertRows();
    return Alta::Agregado;
}

void ArbolConsulta::marcar(int nodo, bool on, bool seguir)
{
    if (nodo < 0 || nodo >= m_nodos.size())
        return;
    m_nodos[nodo].marcado = on;
    const QModelIndex self = indiceDe(nodo);
    emit dataChanged(self, self, {Qt::CheckStateRole});
    if (!seguir)
        return;
    // Level by level from the top: each generation takes its parent's new state.
    QList<int> generacion{nodo};
    // Six passes reach six generations below the node, and deeper ones keep their marks. Each
    // parent's children are announced together in one dataChanged for rows 0 to count-1.
    for (int nivel = 0; nivel < GeneracionesMarcadas && !generacion.isEmpty(); ++nivel) {
        QList<int> siguiente;
        for (int p : generacion) {
            const QList<int> &hijos = m_nodos.at(p).hijos;
            if (hijos.isEmpty())
                continue;
            for (int h : hijos)
                m_nodos[h].marcado = m_nodos.at(p).marcado;
            avisarMarcas(p, 0, int(hijos.size()) - 1);
            siguiente += hijos;
        }
        generacion = std::move(siguiente);
    }
}

void ArbolConsulta::avisarMarcas(int padre, int desde, int hasta)
{
    const QModelIndex parentIndex = indiceDe(padre);
    emit dataChanged(index(desde, 0, parentIndex), index(hasta, 0, parentIndex), {Qt::CheckStateRole});
}

int ArbolConsulta::busqueda(const QString &texto) const
{
    // This is a linear scan from node 0. An empty text matches the root, whose empty code part
    // starts with it.
    for (int n = 0; n < m_nodos.size(); ++n) {
        const Nodo &nodo = m_nodos.at(n);
        if (nodo.parteCodigo.startsWith(texto, Qt::CaseInsensitive) ||
            nodo.parteDescripcion.startsWith(texto, Qt::CaseInsensitive))
            return n;
    }
    return -1;
}

QModelIndex ArbolConsulta::indiceDe(int nodo) const
{
    if (nodo < 0 || nodo >= m_nodos.size())
        return {};
    return createIndex(m_nodos.at(nodo).fila, 0, quintptr(nodo));
}

int ArbolConsulta::nodoDe(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    return int(index.internalId());
}

QModelIndex ArbolConsulta::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row == 0 && !m_nodos.isEmpty() ? createIndex(0, 0, quintptr(0)) : QModelIndex();
    const int p = nodoDe(parent);
    if (p < 0 || row >= m_nodos.at(p).hijos.size())
        return {};
    return createIndex(row, 0, quintptr(m_nodos.at(p).hijos.at(row)));
}

QModelIndex ArbolConsulta::parent(const QModelIndex &child) const
{
    const int n = nodoDe(child);
    // The root's padre is -1, which indiceDe() turns into the invalid top-level index.
    return n < 0 ? QModelIndex() : indiceDe(m_nodos.at(n).padre);
}

int ArbolConsulta::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_nodos.isEmpty() ? 0 : 1;
    if (parent.column() != 0)
        return 0;
    const int n = nodoDe(parent);
    return n < 0 ? 0 : int(m_nodos.at(n).hijos.size());
}

int ArbolConsulta::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ArbolConsulta::data(const QModelIndex &index, int role) const
{
    const int n = nodoDe(index);
    if (n < 0)
        return {};
    if (role == Qt::DisplayRole)
        return m_nodos.at(n).texto;
    if (role == Qt::CheckStateRole && m_checkable)
        return m_nodos.at(n).marcado ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ArbolConsulta::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int n = nodoDe(index);
    if (n < 0 || role != Qt::CheckStateRole || !m_checkable)
        return false;
    // Only Qt::Checked marks the node; partially checked or any other value unmarks it. As with a
    // click, the mark follows the descendants.
    marcar(n, value.toInt() == Qt::Checked, true);
    return true;
}

Qt::ItemFlags ArbolConsulta::flags(const QModelIndex &index) const
{
    if (nodoDe(index) < 0)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_checkable)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

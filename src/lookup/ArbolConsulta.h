#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// The nodes of the tree lookup window: a root "Consulta..." (key "A") and one node per row, keyed
// "A" & code and shown as code & " - " & description. Rows are placed either by the family rule
// (the parent is named by the row) or by the prefix rule (the parent is the longest key already in
// the tree that the new key starts with, ignoring case). The model keeps the nodes in the order
// they were added, which is the order every search and every check-box accept follows.
class ArbolConsulta : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum class Alta {
        Agregado, // the node is in the tree
        Repetido, // a node with that key was already there: the first one stays
        SinPadre, // the parent the row names is not in the tree
    };

    // How far below a checked node the mark follows.
    static constexpr int GeneracionesMarcadas = 6;
    static constexpr QChar PrefijoClave = QLatin1Char('A');

    explicit ArbolConsulta(QObject *parent = nullptr);

    // Empties the tree and adds the root. Until terminar() the view is told nothing, so a large
    // tree is built at the cost of one reset.
    void comenzar();
    void terminar();
    // Empties the tree, root included.
    void vaciar();

    // A row whose parent is the node of family `relative` (the root when null or empty).
    Alta agregarFamilia(const QString &codigo, const QVariant &descripcion, const QVariant &relative);
    // A row placed under the longest key already in the tree that prefixes its own, ignoring case.
    Alta agregarPorPrefijo(const QString &codigo, const QVariant &descripcion);

    void setCheckable(bool on);
    bool checkable() const { return m_checkable; }

    // ---- nodes, numbered in the order they were added (the root is 0) ---------------------------
    int cantidad() const { return int(m_nodos.size()); }
    QString clave(int nodo) const { return m_nodos.at(nodo).clave; }
    QString texto(int nodo) const { return m_nodos.at(nodo).texto; }
    // The node's key without the leading "A": the row's code as it came.
    QString codigo(int nodo) const { return m_nodos.at(nodo).clave.mid(1); }
    int padre(int nodo) const { return m_nodos.at(nodo).padre; }
    QList<int> hijos(int nodo) const { return m_nodos.at(nodo).hijos; }
    int nodoDeClave(const QString &clave) const { return m_porClave.value(clave, -1); }
    bool marcado(int nodo) const { return m_nodos.at(nodo).marcado; }
    // The mark of one node, and of its descendants down to GeneracionesMarcadas levels when
    // `seguir` is set (what a person's click does).
    void marcar(int nodo, bool on, bool seguir);

    // Type-ahead: the first node, in the order they were added, whose code part or description
    // part starts with `texto`, ignoring case; -1 when none does.
    int busqueda(const QString &texto) const;

    QModelIndex indiceDe(int nodo) const;
    int nodoDe(const QModelIndex &index) const;

    // ---- QAbstractItemModel ------------------------------------------------------------------
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Nodo
    {
        QString clave;
        QString texto;
        QString parteCodigo;      // text before the first "-", trimmed
        QString parteDescripcion; // text after the first "-", trimmed
        int padre = -1;
        int fila = 0; // position among its parent's children
        QList<int> hijos;
        bool marcado = false;
    };

    Alta agregar(const QString &clave, const QString &texto, int padre);
    int padrePorPrefijo(const QString &clave) const;
    void avisarMarcas(int padre, int desde, int hasta);

    QList<Nodo> m_nodos;
    QHash<QString, int> m_porClave;   // exact key
    QHash<QString, int> m_porPrefijo; // case-folded key: the first node added with it
    bool m_checkable = false;
    bool m_construyendo = false;
};

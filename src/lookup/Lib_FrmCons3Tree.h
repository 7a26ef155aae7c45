#pragma once

#include "LookupServices.h"
#include "LookupTreeWindow.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <optional>

class ArbolConsulta;
class LookupRows;
class QComboBox;
class QFrame;
class QPushButton;
class QTreeView;
class StepRunner;

// The tree lookup window ("Consulta..."): shows the rows of a statement as a hierarchy, families
// by the parent each family row names and anything else by code prefixes, searches the nodes as
// the person types, narrows the statement by description with F5, and hands back the chosen code
// as stored in the master table that CampoDevuelto names (or the checked codes). The query
// builder sets SQL, CampoDevuelto and CheckBoxes, shows it modally and reads the results once it
// hides.
class Lib_FrmCons3Tree : public QDialog, public LookupTreeWindow
{
    Q_OBJECT

public:
    explicit Lib_FrmCons3Tree(const LookupServices &services, QWidget *parent = nullptr);
    ~Lib_FrmCons3Tree() override;

    // ---- set by the query builder --------------------------------------------------------------
    QString SQL;
    QString CampoDevuelto;
    std::optional<QStringList> CmpsDevueltos = QStringList();
    bool CheckBoxes = false;
    QString gConnString;
    // Kept for the callers that set them as they do on the list window; the tree does not use them.
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = false;
    std::optional<QStringList> Cantidades;
    bool UsaCantidades = false;

    // ---- LookupTreeWindow ----------------------------------------------------------------------
    void setup(const QString &sql, const QString &campoDevuelto, bool checkBoxes) override;
    // Loads the tree (the first time) and shows the window modally.
    void Mostrar() override;
    QVariant ValorDevuelto() const override { return m_valorDevuelto; }
    std::optional<QStringList> Valores() const override { return m_valores; }

    // ---- operations ---------------------------------------------------------------------------
    // The window's load: empties the tree and builds it from SQL, by the family rule when the
    // statement reads V_TA_FAMILIAS, else by code prefixes. Runs by itself when the window shows.
    void Load();
    bool isLoaded() const { return m_loaded; }
    // Replaces SQL by the fixed families statement and builds the families tree from it.
    void ArmarTreeVFamilias();
    // Empties the tree (the window's unload).
    void Unload();

    // The statement that computes each family's parent.
    static QString sentenciaFamilias();

    // ---- state, for the query builder and tests ----------------------------------------------------
    ArbolConsulta *arbol() const { return m_arbol; }
    QTreeView *treeView() const { return m_tree; }
    QComboBox *searchBox() const { return m_search; }
    QString SQLActual() const { return m_sqlActual; }
    QString SQLInicial() const { return m_sqlInicial; }
    // The node selected in the tree; -1 when none is.
    int nodoSeleccionado() const;

public slots:
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void ArmarTreeVAutomatico();
    void armar(const QString &rutina, bool familias);
    void leerFilas(LookupRows &rs, bool familias, StepRunner &run);
    void seleccionar(int nodo);
    void typeAhead();
    void busquedaServidor();
    bool searchBoxKey(QKeyEvent *event);
    // The CampoDevuelto column of the row whose code is `codigo`, from the master table that
    // CampoDevuelto names; nullopt when no table holds it or the name has no table.
    std::optional<QString> valorDeTabla(const QString &codigo) const;
    int reportFailure(const Failure &f, const QString &rutina) const;

    LookupServices m_services;
    ArbolConsulta *m_arbol = nullptr;
    QWidget *m_fields = nullptr;
    QComboBox *m_search = nullptr;
    QTreeView *m_tree = nullptr;
    QFrame *m_frame = nullptr;
    QPushButton *m_aceptar = nullptr;
    QPushButton *m_cancelar = nullptr;
    QPushButton *m_nueva = nullptr;

    bool m_loaded = false;
    QVariant m_valorDevuelto;
    std::optional<QStringList> m_valores = QStringList();
    QString m_sqlActual;
    QString m_sqlInicial;
    QString m_colaSQL;
};

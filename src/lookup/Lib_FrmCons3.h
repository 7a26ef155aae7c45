#pragma once

#include "LookupServices.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <optional>

class InterruptibleLoad;
class LookupListModel;
class LookupRows;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

// The lookup list window ("Consulta..."): reads the rows of a statement into a list with one
// search box over each column, searches the loaded rows as the person types, runs a new search on
// the server with F5, and hands back the chosen row's values. The query builder (Lib_ClsCons3)
// sets the public members, shows it modally and reads the results once it hides.
class Lib_FrmCons3 : public QDialog
{
    Q_OBJECT

public:
    explicit Lib_FrmCons3(const LookupServices &services, QWidget *parent = nullptr);
    ~Lib_FrmCons3() override;

    // ---- set by the query builder --------------------------------------------------------------
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    QString SQL;
    QString CampoDevuelto;
    std::optional<QStringList> CmpsDevueltos; // headers whose values of the chosen row are wanted
    bool CheckBoxes = false;
    QString gConnString;
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = false;
    bool UsaCantidades = false;
    QString ValoresDefault;
    bool CfgUsaConsultaLIKE = false;
    bool GrabarCfg = false;

    // ---- results ------------------------------------------------------------------------------
    QVariant ValorDevuelto;
    std::optional<QStringList> Valores; // nullopt after a cancel: no collection
    QStringList Cantidades;             // never filled: kept for the callers that read it

    // ---- operations ---------------------------------------------------------------------------
    // Reads the statement (the window's load). Runs by itself the first time the window shows.
    void Load();
    bool isLoaded() const { return m_loaded; }
    // Shows the window modally, loading it first when needed.
    int Mostrar();
    void Encolumnar(LookupRows &rs);
    void Leer(LookupRows &rs, qint32 Cdesde = 1, std::optional<qint32> Cuantas = std::nullopt);
    void LeerAnchos();
    void CalcularAncho();
    void GrabarAnchos();
    // 1-based index of the first row whose cell (first column when Clave < 1, else column Clave)
    // starts with QueValor; 0 when none.
    int Busqueda(int Clave, const QString &QueValor) const;
    int IndiceColumna(const QString &Columna) const;
    // Saves widths when asked and empties the list (the window's unload).
    void Unload();

    // ---- option pickers (Lib_ClsCons3::CheckOpciones and friends) --------------------------------
    void prepararOpciones(const QString &titulo, bool checks);
    void agregarOpcion(const QString &texto, bool checked);

    // ---- state, for the query builder and tests ----------------------------------------------------
    LookupListModel *model() const { return m_model; }
    QTableView *listView() const { return m_list; }
    QComboBox *searchBox(int k) const { return k >= 0 && k < m_boxes.size() ? m_boxes.at(k) : nullptr; }
    int searchBoxCount() const { return int(m_boxes.size()); }
    QString SQLInicial() const { return m_sqlInicial; }
    QString SQLActual() const { return m_sqlActual; }
    QString NombreTabla() const { return m_nombreTabla; }
    bool EsArticulos() const { return m_esArticulos; }
    qint32 CantRegistros() const { return m_cantRegistros; }
    // Twips of a pixel width and back, through the screen's resolution.
    double toTwips(int pixels) const;
    int toPixels(double twips) const;

public slots:
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void CmdNuevo_Click();
    void CmdTodos_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Makes the first row the selected one when none is.
    void selectFirstRow();
    void buildUi();
    void loadStatement();
    void prepareSearchWhileIdle();
    void prepareSearchStep(int load, int column);
    QComboBox *ensureSearchBox(int k);
    void placeSearchBoxes();
    void typeAhead(int k);
    void busquedaServidor(int k);
    bool listKey(QKeyEvent *event);
    bool searchBoxKey(int k, QKeyEvent *event);
    void cantidad(int delta, bool ask);
    void informarFaltante();
    void headerClicked(int column);
    int selectedRow() const;
    QString valueOf(int row, const QString &column, QString &last) const;
    QVariant stockColour(const LookupRows &rs, int puntoPedido, int stock) const;
    int reportFailure(const Failure &f, const QString &rutina) const;

    LookupServices m_services;
    LookupListModel *m_model = nullptr;
    QTableView *m_list = nullptr;
    QWidget *m_boxStrip = nullptr;
    QList<QComboBox *> m_boxes;
    QFrame *m_frame = nullptr;
    QPushButton *m_aceptar = nullptr;
    QPushButton *m_cancelar = nullptr;
    QPushButton *m_nueva = nullptr;
    QPushButton *m_nuevo = nullptr;
    QPushButton *m_todos = nullptr;
    QLabel *m_label = nullptr;

    bool m_loaded = false;
    bool m_esArticulos = false;
    QString m_sqlInicial;
    QString m_sqlActual;
    QString m_colaSQL;
    QString m_nombreTabla;
    qint32 m_cantRegistros = 0;
    int m_busquedaActiva = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_sortColumn = 0;
    int m_loadCount = 0;                 // a later load makes the idle work of an earlier one pointless
    InterruptibleLoad *m_live = nullptr; // the load under way, shared by its steps
};

// The tree window: building, loading the statement and arranging its rows as a tree.
#include "Lib_FrmCons3Tree.h"

#include "ArbolConsulta.h"
#include "LookupStore.h"
#include "Operator.h"
#include "StepRunner.h"
#include "TkFunctions.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

// Builds the widgets at once. Nothing is read until Mostrar or Load.
Lib_FrmCons3Tree::Lib_FrmCons3Tree(const LookupServices &services, QWidget *parent)
    : QDialog(parent), m_services(services), m_arbol(new ArbolConsulta(this))
{
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(QStringLiteral("Consulta..."));
    buildUi();
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree()
{
    // The search box must not search a tree that is already gone while the window is torn down.
    m_search->disconnect(this);
}

// The search box and the tree share one panel above the button row, and that panel takes the spare
// height.
void Lib_FrmCons3Tree::buildUi()
{
    m_fields = new QWidget(this);
    m_fields->setObjectName(QStringLiteral("picFields"));
    m_search = new QComboBox(m_fields);
    m_search->setObjectName(QStringLiteral("CmbSearch_0"));
    m_search->setEditable(true);
    m_search->setInsertPolicy(QComboBox::NoInsert);
    m_search->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    // The filter goes on the combo and on its line edit, since typed keys reach the line edit.
    m_search->installEventFilter(this);
    m_search->lineEdit()->installEventFilter(this);
    m_tree = new QTreeView(m_fields);
    m_tree->setObjectName(QStringLiteral("TreeV"));
    m_tree->setModel(m_arbol);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *fields = new QVBoxLayout(m_fields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(m_search);
    fields->addWidget(m_tree, 1);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    auto *buttons = new QHBoxLayout(m_frame);
    m_aceptar = new QPushButton(QStringLiteral("&Aceptar"), m_frame);
    m_aceptar->setObjectName(QStringLiteral("CmdAceptar"));
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), m_frame);
    m_cancelar->setObjectName(QStringLiteral("CmdCancelar"));
    m_nueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), m_frame);
    m_nueva->setObjectName(QStringLiteral("CmdNueva"));
    for (QPushButton *b : {m_aceptar, m_cancelar, m_nueva}) {
        // Enter is no key of this window: no button is the default.
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fields, 1);
    layout->addWidget(m_frame);
    resize(480, 520);

    connect(m_aceptar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdAceptar_Click);
    connect(m_cancelar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdCancelar_Click);
    connect(m_nueva, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdNueva_Click);
    // A double-click on a valid item accepts, the same as the Accept button.
    connect(m_tree, &QTreeView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            CmdAceptar_Click();
    });
    // Type-ahead follows both edits to the text and picks from the box's list.
    connect(m_search, &QComboBox::editTextChanged, this, &Lib_FrmCons3Tree::typeAhead);
    connect(m_search, &QComboBox::activated, this, &Lib_FrmCons3Tree::typeAhead);
}

// The service's own handler is used first. Otherwise the standard error dialog is shown, and with
// no operator the answer is Cancel.
int Lib_FrmCons3Tree::reportFailure(const Failure &f, const QString &rutina) const
{
    if (m_services.avisoOperador)
        return m_services.avisoOperador(f, rutina);
    return m_services.op ? TkFunctions(*m_services.op).ShowErrorDialog(f, 18, rutina) : MsgBox::Cancel;
}

// Prepares a lookup before it is shown: the statement, the returned field, the check boxes and an
// empty collection of values.
void Lib_FrmCons3Tree::setup(const QString &sql, const QString &campoDevuelto, bool checkBoxes)
{
    SQL = sql;
    CampoDevuelto = campoDevuelto;
    CheckBoxes = checkBoxes;
    m_valores = QStringList();
}

// Only the first call loads; later calls show the tree as it already is.
void Lib_FrmCons3Tree::Mostrar()
{
    if (!m_loaded) {
        // Shown first, so a long read paints the window instead of leaving the screen frozen; modal
        // already then, since exec() cannot make a window that is already visible modal.
        setWindowModality(Qt::ApplicationModal);
        show();
        Load();
    }
    exec();
}

// Builds the family statement. Each row carries its code, its description and, as relative, the
// highest shorter code that sorts before it. armar passes that third value to agregarFamilia.
QString Lib_FrmCons3Tree::sentenciaFamilias()
{
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ") +
           QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ") +
           QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
                          "Len(LTrim(RTrim(b.IdFamilia)))) ") +
           QStringLiteral(
               " ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' "
               "ORDER BY IdFamilia");
}

// m_loaded is set before the steps, so a failed read still counts as loaded and Mostrar does not
// read again.
void Lib_FrmCons3Tree::Load()
{
    m_loaded = true;
    StepRunner run(Policies::byAnswer(
        [this](const Failure &e) { return reportFailure(e, QStringLiteral("FORM_LOAD")); }));
    run.run([&] {
        m_valores = QStringList();
        m_arbol->vaciar();
        m_arbol->setCheckable(CheckBoxes);
    });
    run.run([&] {
        // Only the first load fixes the initial statement; later loads update just the current
        // one.
        if (m_sqlInicial.isEmpty())
            m_sqlInicial = SQL;
        m_sqlActual = SQL;
    });
    run.run([&] {
        // Any statement that mentions v_ta_familias builds the family tree, whatever it selects.
        // All other statements are arranged by code prefix.
        if (SQL.contains(QLatin1String("v_ta_familias"), Qt::CaseInsensitive))
            ArmarTreeVFamilias();
        else
            ArmarTreeVAutomatico();
    });
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias()
{
    armar(QStringLiteral("ArmarTreeVFamilias"), true);
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico()
{
    armar(QStringLiteral("ArmarTreeVAutomatico"), false);
}

// Opens SQL, adds each row to the tree, then expands and selects the root. The family tree first
// replaces SQL with its own statement, so afterwards SQL holds that statement.
void Lib_FrmCons3Tree::armar(const QString &rutina, bool familias)
{
    StepRunner run(Policies::byAnswer([this, rutina](const Failure &e) { return reportFailure(e, rutina); }));
    LookupRows rs;
    run.run([&] { m_arbol->comenzar(); });
    if (familias)
        run.run([&] { SQL = sentenciaFamilias(); });
    run.run([&] {
        if (m_services.store)
            rs = m_services.store->open(SQL);
    });
    // The store has already told the operator why a statement did not open.
    if (rs.isOpen())
        leerFilas(rs, familias, run);
    // terminar and close run even when the statement did not open and nothing was read.
    m_arbol->terminar();
    rs.close();
    // Index 0 is the first node. An empty tree gives an invalid index, so nothing is expanded or
    // selected.
    const QModelIndex root = m_arbol->indiceDe(0);
    if (root.isValid()) {
        m_tree->expand(root);
        seleccionar(0);
    }
}

// Reads rows until the set ends or run stops after a failure. The end test, the add and the move
// are each their own step.
void Lib_FrmCons3Tree::leerFilas(LookupRows &rs, bool familias, StepRunner &run)
{
    while (!run.hasLeft()) {
        // atEnd starts as true, so a failing end test stops the loop.
        bool atEnd = true;
        run.run([&] { atEnd = rs.atEnd(); });
        if (atEnd || run.hasLeft())
            break;
        run.run([&] {
            const QString codigo = TkFunctions::NullToEmpty(rs.value(0));
            const ArbolConsulta::Alta alta = familias
                                                 ? m_arbol->agregarFamilia(codigo, rs.value(1), rs.value(2))
                                                 : m_arbol->agregarPorPrefijo(codigo, rs.value(1));
            // A repeated code keeps its first node; the rest of the tree still builds.
            if (alta == ArbolConsulta::Alta::SinPadre)
                throw Failure(35601, QStringLiteral("No se encontró el elemento"));
        });
        bool moved = false;
        run.run([&] {
            rs.next();
            moved = true;
        });
        // A result set that cannot move on would give the same row forever.
        if (!moved)
            break;
    }
}

// Empties only the tree; the statements and m_loaded stay as they were.
void Lib_FrmCons3Tree::Unload()
{
    m_arbol->vaciar();
}

// The list window: building, loading the statement, columns, rows and saved widths.
#include "Lib_FrmCons3.h"

#include "ConsultasLen.h"
#include "InterruptibleLoad.h"
#include "LookupButtonBar.h"
#include "LookupListModel.h"
#include "LookupStore.h"
#include "NumberText.h"
#include "Operator.h"
#include "ProgressScope.h"
#include "StepRunner.h"
#include "TkFunctions.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <exception>
#include <optional>
#include <utility>

namespace {

QString cellText(const QVariant &v)
{
    // A null value reads as empty text instead of failing the row.
    return TkFunctions::NullToEmpty(v);
}

// Runs one step of the row loop directly, which costs nothing per row; only a step that fails goes
// through the runner, which applies the operator's answer to that failure (Retry runs it again).
template <typename Step> void runStep(StepRunner &run, Step &&step)
{
    if (run.hasLeft())
        return;
    std::exception_ptr failure;
    try {
        step();
        return;
    } catch (const Failure &) {
        failure = std::current_exception();
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    run.run([&] {
        if (failure)
            std::rethrow_exception(std::exchange(failure, nullptr));
        step();
    });
}

// How a field's numbers read through value(), learnt from its first number of each kind (a cursor
// converts by the column's declared type and the kind the engine holds): as a double or an
// integer, whose text is written straight into the list, or as anything else, read as before.
enum class NumberForm : quint8 { Unknown, Double, Integer, Value };

NumberForm numberForm(const QVariant &value, FieldRef::Kind kind)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
        return NumberForm::Double;
    case QMetaType::Int:
    case QMetaType::LongLong:
        return kind == FieldRef::Kind::Integer ? NumberForm::Integer : NumberForm::Value;
    default:
        return NumberForm::Value;
    }
}

QColor vbColour(const QVariant &value)
{
    const qint64 n = TkFunctions::TextToCurrency(value.toString()).rounded();
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

} // namespace

Lib_FrmCons3::Lib_FrmCons3(const LookupServices &services, QWidget *parent)
    : QDialog(parent), m_services(services), m_model(new LookupListModel(this))
{
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));
    buildUi();
}

Lib_FrmCons3::~Lib_FrmCons3()
{
    // The boxes go before the list does; the list must not place them while it is torn down.
    m_list->horizontalHeader()->disconnect(this);
    m_list->horizontalScrollBar()->disconnect(this);
}

void Lib_FrmCons3::buildUi()
{
    auto *top = new QHBoxLayout;
    m_label = new QLabel(QStringLiteral("CONSULTA"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_nuevo = new QPushButton(QStringLiteral("N&uevo"), this);
    m_nuevo->setObjectName(QStringLiteral("CmdNuevo"));
    top->addWidget(m_label, 1);
    top->addWidget(m_nuevo);

    m_boxStrip = new QWidget(this);
    m_boxStrip->setObjectName(QStringLiteral("picFields"));
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->installEventFilter(this);
    ensureSearchBox(0);

    m_aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_aceptar->setObjectName(QStringLiteral("CmdAceptar"));
    m_todos = new QPushButton(QStringLiteral("&Marcar"), this);
    m_todos->setObjectName(QStringLiteral("CmdTodos"));
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("CmdCancelar"));
    m_nueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), this);
    m_nueva->setObjectName(QStringLiteral("CmdNueva"));
    for (QPushButton *b : {m_aceptar, m_todos, m_cancelar, m_nueva})
        b->setAutoDefault(false);
    m_frame = new LookupButtonBar(m_aceptar, m_todos, m_cancelar, m_nueva, this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    // Tab goes through the buttons from left to right.
    setTabOrder(m_aceptar, m_todos);
    setTabOrder(m_todos, m_cancelar);
    setTabOrder(m_cancelar, m_nueva);
    m_todos->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_boxStrip);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_frame);

    connect(m_aceptar, &QPushButton::clicked, this, &Lib_FrmCons3::CmdAceptar_Click);
    connect(m_cancelar, &QPushButton::clicked, this, &Lib_FrmCons3::CmdCancelar_Click);
    connect(m_nueva, &QPushButton::clicked, this, &Lib_FrmCons3::CmdNueva_Click);
    connect(m_nuevo, &QPushButton::clicked, this, &Lib_FrmCons3::CmdNuevo_Click);
    connect(m_todos, &QPushButton::clicked, this, &Lib_FrmCons3::CmdTodos_Click);
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            CmdAceptar_Click();
    });
    QHeaderView *header = m_list->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, &Lib_FrmCons3::headerClicked);
    connect(header, &QHeaderView::sectionResized, this, &Lib_FrmCons3::placeSearchBoxes);
    connect(header, &QHeaderView::geometriesChanged, this, &Lib_FrmCons3::placeSearchBoxes);
    // The search boxes follow the list when it scrolls sideways.
    connect(m_list->horizontalScrollBar(), &QScrollBar::valueChanged, this, &Lib_FrmCons3::placeSearchBoxes);
}

QComboBox *Lib_FrmCons3::ensureSearchBox(int k)
{
    while (m_boxes.size() <= k) {
        auto *box = new QComboBox(m_boxStrip);
        const int index = int(m_boxes.size());
        box->setObjectName(QStringLiteral("CmbSearch_%1").arg(index));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
        connect(box, &QComboBox::editTextChanged, this, [this, index] { typeAhead(index); });
        if (index > 0)
            setTabOrder(m_boxes.constLast(), box);
        m_boxes.append(box);
        m_boxStrip->setMinimumHeight(box->sizeHint().height());
    }
    return m_boxes.at(k);
}

void Lib_FrmCons3::placeSearchBoxes()
{
    const QHeaderView *header = m_list->horizontalHeader();
    const int offset = m_list->viewport()->mapTo(m_boxStrip->parentWidget(), QPoint(0, 0)).x() -
                       m_boxStrip->geometry().left();
    for (int k = 0; k < m_boxes.size(); ++k) {
        QComboBox *box = m_boxes.at(k);
        if (k >= header->count()) {
            box->setVisible(k == 0);
            continue;
        }
        // The box stands over its column and is narrower by 50 twips.
        const int w = qMax(0, header->sectionSize(k) - toPixels(50));
        box->setGeometry(offset + header->sectionViewportPosition(k), 0, w, box->sizeHint().height());
        box->setVisible(true);
    }
}

double Lib_FrmCons3::toTwips(int pixels) const
{
    return pixels * 1440.0 / logicalDpiX();
}

int Lib_FrmCons3::toPixels(double twips) const
{
    return qRound(twips * logicalDpiX() / 1440.0);
}

int Lib_FrmCons3::reportFailure(const Failure &f, const QString &rutina) const
{
    if (m_services.avisoOperador)
        return m_services.avisoOperador(f, rutina);
    return m_services.op ? TkFunctions(*m_services.op).ShowErrorDialog(f, 18, rutina) : MsgBox::Cancel;
}

int Lib_FrmCons3::Mostrar()
{
    if (!m_loaded) {
        // Shown first, so a long read paints the window instead of leaving the screen frozen; modal
        // before it shows, since a window already visible does not become modal in exec().
        setWindowModality(Qt::ApplicationModal);
        show();
        Load();
    }
    // Keyboard first: typing goes to the first search box, and Enter takes the first row until
    // the supervisor picks another.
    selectFirstRow();
    if (QComboBox *box = searchBox(0))
        box->setFocus();
    return exec();
}

void Lib_FrmCons3::selectFirstRow()
{
    if (m_model->rowCount() > 0 && !m_list->currentIndex().isValid())
        m_list->selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::ClearAndSelect |
                                                                            QItemSelectionModel::Rows);
}

void Lib_FrmCons3::Load()
{
    m_loaded = true;
    ++m_loadCount; // the idle work of an earlier load stops here
    m_esArticulos = SQL.contains(QLatin1String("articulos"), Qt::CaseInsensitive);
    Valores = QStringList();
    Cantidades.clear();
    m_model->clearRows();
    QFont f = m_list->font();
    f.setBold(true);
    f.setPointSize(10);
    m_list->setFont(f);
    if (SQL.trimmed().isEmpty()) {
        TkFunctions::PrepareWindow(this, false);
        return;
    }
    loadStatement();
}

void Lib_FrmCons3::loadStatement()
{
    // The window answers from the first row to the sorted list; keys typed meanwhile reach it
    // once all is in place.
    InterruptibleLoad live(this, [this] { m_model->announceRows(); });
    m_live = &live;
    const auto forget = qScopeGuard([this] { m_live = nullptr; });
    StepRunner run(Policies::byAnswer(
        [this](const Failure &e) { return reportFailure(e, QStringLiteral("FORM_LOAD")); }));
    LookupRows rs;
    run.run([&] {
        SQL += QLatin1Char(' ');
        const qsizetype from = SQL.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive);
        if (from < 0) {
            m_nombreTabla = SQL.trimmed();
        } else {
            const qsizetype blank = SQL.indexOf(QLatin1Char(' '), from + 5);
            m_nombreTabla = SQL.mid(from + 4, blank < 0 ? -1 : blank - from - 4).trimmed();
        }
        if (m_sqlInicial.isEmpty())
            m_sqlInicial = SQL;
        m_sqlActual = SQL;
    });
    run.run([&] {
        // The engine's work before the first row (a sort) lets the window live too; a stop there
        // leaves the list empty, as Escape right after the first rows leaves it short.
        if (m_services.store)
            rs = m_services.store->open(SQL, [&live] { return live.breathe(); });
    });
    run.run([&] {
        m_model->setCheckable(CheckBoxes);
        m_todos->setVisible(CheckBoxes);
        // The database layer has already told the operator why a statement did not open.
        if (!rs.isOpen()) {
            m_model->reset({});
            m_cantRegistros = 0;
            for (QComboBox *box : std::as_const(m_boxes))
                box->hide();
            return;
        }
        Encolumnar(rs);
        Leer(rs, 1);
    });
    run.run([&] {
        if (OrdenarPorLwv) {
            m_model->sort(m_sortColumn, m_sortOrder, [&live] { live.breathe(); });
            m_list->horizontalHeader()->setSortIndicator(m_sortColumn, m_sortOrder);
        }
    });
    run.run([&] {
        if (!FiltroInicial.trimmed().isEmpty())
            ensureSearchBox(0)->setEditText(FiltroInicial);
    });
    run.run([&] { rs.close(); });
    run.run([&] { LeerAnchos(); });
    run.run([&] { CalcularAncho(); });
    run.run([&] { TkFunctions::PrepareWindow(this, false); });
    prepareSearchWhileIdle();
}

void Lib_FrmCons3::Encolumnar(LookupRows &rs)
{
    QStringList headers;
    QList<int> widths;
    const bool articulos = SQL.contains(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) ||
                           SQL.contains(QLatin1String("STK_MA_ARTICULOS"), Qt::CaseInsensitive);
    const QFontMetrics fm(font());
    for (int g = 0; g < rs.fieldCount(); ++g) {
        const FieldInfo &fi = rs.field(g);
        int x = fi.definedSize;
        if (fi.type == Ado::adCurrency || fi.type == Ado::adNumeric)
            x = 12;
        QComboBox *box = ensureSearchBox(g);
        box->setProperty("Tag", fi.name);
        box->setVisible(true);
        x = qMin(x, 60);
        QString header = fi.name;
        const QString name = fi.name.trimmed().toUpper();
        if (articulos) {
            if (name.size() == 7 && name.startsWith(QLatin1String("PRECIO")) &&
                name.at(6) >= QLatin1Char('1') && name.at(6) <= QLatin1Char('8'))
                header = m_services.Cfg(QStringLiteral("NOM_PCLASE") + name.at(6));
        } else if (ValoresDefault.compare(QLatin1String("@10"), Qt::CaseInsensitive) == 0) {
            x += 10;
        }
        headers.append(header);
        widths.append(fm.horizontalAdvance(QString(qMax(x, 0), QLatin1Char('X'))));
    }
    m_model->reset(headers);
    for (int k = int(headers.size()); k < m_boxes.size(); ++k)
        m_boxes.at(k)->hide();
    for (int i = 0; i < widths.size(); ++i)
        m_list->horizontalHeader()->resizeSection(i, widths.at(i));
}

QVariant Lib_FrmCons3::stockColour(const LookupRows &rs, int puntoPedido, int stock) const
{
    const auto fixed = [](const QVariant &v) {
        return TkCurrency::fromScaled(qRound64(v.toDouble() * 10000.0));
    };
    const TkCurrency pp = fixed(rs.value(puntoPedido));
    const TkCurrency st = fixed(rs.value(stock));
    const TkCurrency zero;
    if (pp == zero && st > zero)
        return StkNivel1;
    if (pp > zero && st > pp)
        return StkNivel2;
    if (pp > zero && st < pp)
        return StkNivel3;
    return StkNivel4;
}

void Lib_FrmCons3::Leer(LookupRows &rs, qint32 Cdesde, std::optional<qint32> Cuantas)
{
    Q_UNUSED(Cdesde);
    Q_UNUSED(Cuantas);
    m_cantRegistros = 0;
    if (rs.isEmpty())
        return;
    struct Reading
    {
        Lib_FrmCons3 *window;
        LookupRows &rs;
        int fields;
        int puntoPedido;
        int stock;
        bool colours;
        int devuelto;
        // Per field: its values are texts, which go from the engine straight into the list.
        QVector<bool> textual;
        QVector<FieldRef> refs;
        QVector<QString> cells;
        QVector<NumberForm> learnt; // per field, for integers and for reals
        QVector<NumberForm> forms;  // the row's

        NumberForm formOf(int i)
        {
            const FieldRef::Kind kind = refs.at(i).kind();
            if (kind != FieldRef::Kind::Integer && kind != FieldRef::Kind::Real)
                return NumberForm::Value;
            NumberForm &form = learnt[2 * i + (kind == FieldRef::Kind::Real)];
            if (form == NumberForm::Unknown)
                form = numberForm(rs.value(i), kind);
            return form;
        }

        // Column 0 is trimmed (it is what the list searches); the others are cut to the cell width.
        void put(int i, qsizetype used)
        {
            window->m_model->addCell(used, i == 0,
                                     i == 0 ? std::numeric_limits<qsizetype>::max()
                                            : qsizetype(TkFunctions::DefaultFitWidth));
        }
        void readRow()
        {
            QVariant colour;
            if (puntoPedido >= 0 && stock >= 0)
                colour = window->stockColour(rs, puntoPedido, stock);
            bool checked = false;
            if (window->CheckBoxes && devuelto >= 0) {
                const QString value = cellText(rs.value(devuelto)).trimmed();
                checked = window->ValoresDefault.contains(value, Qt::CaseInsensitive);
            }
            // Everything that can fail is read before the row's first cell goes in, so that a
            // step retried after a failure does not leave half a row behind.
            rs.valueRefs(std::span<FieldRef>(refs.data(), size_t(refs.size())));
            for (int i = 0; i < fields; ++i) {
                // Dates and nulls read as the value's text, and numbers in whatever form it
                // gives them.
                forms[i] = textual.at(i) && refs.at(i).isText() ? NumberForm::Value : formOf(i);
                if ((!textual.at(i) || !refs.at(i).isText()) && forms.at(i) == NumberForm::Value)
                    cells[i] = cellText(rs.value(i));
            }
            LookupListModel &model = *window->m_model;
            for (int i = 0; i < fields; ++i) {
                const FieldRef &ref = refs.at(i);
                if (textual.at(i) && ref.isText()) {
                    put(i, ref.toUtf16(model.cellRoom(ref.utf16Room())));
                } else if (forms.at(i) == NumberForm::Double) {
                    put(i, NumberText::writeDouble(model.cellRoom(NumberText::MaxLength), ref.toReal()));
                } else if (forms.at(i) == NumberForm::Integer) {
                    put(i, NumberText::writeInteger(model.cellRoom(NumberText::MaxLength), ref.toInteger()));
                } else {
                    const QString &text = cells.at(i);
                    std::copy_n(text.utf16(), text.size(), model.cellRoom(text.size()));
                    put(i, text.size());
                }
            }
            const bool bold = colours && !colour.toString().trimmed().isEmpty();
            ++window->m_cantRegistros;
            model.endRow(checked, bold, bold ? vbColour(colour) : QColor());
        }
    };
    const int fields = rs.fieldCount();
    QVector<bool> textual(fields);
    for (int i = 0; i < fields; ++i)
        textual[i] = Ado::isTextType(rs.field(i).type);
    Reading reading{this,
                    rs,
                    fields,
                    m_esArticulos ? rs.fieldIndex(QStringLiteral("PUNTOPEDIDO")) : -1,
                    m_esArticulos ? rs.fieldIndex(QStringLiteral("Stock")) : -1,
                    MuestraStock.trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0 &&
                        m_esArticulos,
                    CheckBoxes ? rs.fieldIndex(CampoDevuelto.trimmed()) : -1,
                    textual,
                    QVector<FieldRef>(fields),
                    QVector<QString>(fields),
                    QVector<NumberForm>(2 * fields, NumberForm::Unknown),
                    QVector<NumberForm>(fields)};
    // Rows so far are shown and the window answers while the rest loads; Escape (or its close)
    // stops the load and leaves the rows read until then.
    std::optional<InterruptibleLoad> own;
    if (!m_live)
        own.emplace(this, [this] { m_model->announceRows(); });
    InterruptibleLoad &live = m_live ? *m_live : *own;
    // The engine's work between two rows (a search that passes over many) lets the window live
    // as well; a stop there ends the rows as Escape between them does.
    const auto engine = rs.whileReading([&live] { return live.breathe(); });
    StepRunner run(Policies::byAnswer(
        [this](const Failure &e) { return reportFailure(e, QStringLiteral("FORM_LOAD")); }));
    while (!run.hasLeft()) {
        bool atEnd = true;
        runStep(run, [&] { atEnd = rs.atEnd(); });
        if (atEnd || run.hasLeft())
            break;
        runStep(run, [&] { reading.readRow(); });
        runStep(run, [&] { ProgressScope::unlessStopped([&] { rs.next(); }); });
        if (!live.proceed())
            break;
    }
    m_model->announceRows();
}

void Lib_FrmCons3::LeerAnchos()
{
    if (m_nombreTabla.compare(QLatin1String("Stk_ma_articulos"), Qt::CaseInsensitive) == 0)
        m_nombreTabla = QStringLiteral("VT_MA_ARTICULOS");
    const auto lines = ConsultasLen::read(m_services.programFolder, m_nombreTabla);
    QHeaderView *header = m_list->horizontalHeader();
    for (const QList<double> &widths : lines)
        for (int i = 0; i < widths.size() && i < header->count(); ++i)
            header->resizeSection(i, toPixels(widths.at(i)));
    placeSearchBoxes();
}

void Lib_FrmCons3::CalcularAncho()
{
    const QHeaderView *header = m_list->horizontalHeader();
    int total = 0;
    for (int i = 0; i < header->count(); ++i)
        total += header->sectionSize(i);
    placeSearchBoxes();
    const int margin = toPixels(360) + m_list->verticalScrollBar()->sizeHint().width();
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    const int wanted =
        total + margin + layout()->contentsMargins().left() + layout()->contentsMargins().right();
    resize(wanted + toPixels(360) >= screenWidth ? screenWidth - toPixels(480) : wanted, qMax(height(), 400));
}

void Lib_FrmCons3::GrabarAnchos()
{
    if (!GrabarCfg)
        return;
    QList<double> widths;
    const QHeaderView *header = m_list->horizontalHeader();
    for (int i = 0; i < header->count(); ++i)
        widths.append(toTwips(header->sectionSize(i)));
    if (!ConsultasLen::save(m_services.programFolder, m_nombreTabla, widths))
        throw Failure(75, QStringLiteral("Error de acceso a la ruta o el archivo"),
                      QStringLiteral("GrabarAnchos"));
}

void Lib_FrmCons3::Unload()
{
    try {
        GrabarAnchos();
    } catch (const Failure &f) {
        if (m_services.op)
            m_services.op->messageBox(f.description(), MsgBox::OkOnly | MsgBox::Critical,
                                      QStringLiteral("Aviso al Operador"));
    }
    m_model->clearRows();
}

int Lib_FrmCons3::Busqueda(int Clave, const QString &QueValor) const
{
    return m_model->findPrefix(Clave < 1 ? 0 : Clave, QueValor) + 1;
}

int Lib_FrmCons3::IndiceColumna(const QString &Columna) const
{
    return m_model->IndiceColumna(Columna);
}

void Lib_FrmCons3::prepararOpciones(const QString &titulo, bool checks)
{
    SQL.clear();
    Load();
    setWindowTitle(titulo);
    m_nueva->hide();
    OrdenarPorLwv = true;
    gConnString.clear();
    CampoDevuelto = titulo;
    CheckBoxes = checks;
    m_model->setCheckable(checks);
    m_todos->setVisible(checks);
    m_model->reset({titulo});
    m_list->horizontalHeader()->setStretchLastSection(true);
    placeSearchBoxes();
}

void Lib_FrmCons3::agregarOpcion(const QString &texto, bool checked)
{
    const QString cells[] = {texto};
    m_model->addRow(cells, checked);
    m_model->announceRows();
}

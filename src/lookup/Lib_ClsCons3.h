#pragma once

#include "LookupServices.h"
#include "LookupTreeWindow.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class Lib_FrmCons3;

// The lookup engine: turns a lookup request into one SELECT and shows it in the list window (or
// the tree window), then keeps the chosen values for the caller. One instance serves the whole
// session; the application owns it.
class Lib_ClsCons3
{
public:
    // Reads the configuration it keeps (stock colours, LIKE mode) once, here.
    explicit Lib_ClsCons3(const LookupServices &services);
    ~Lib_ClsCons3();
    Lib_ClsCons3(const Lib_ClsCons3 &) = delete;
    Lib_ClsCons3 &operator=(const Lib_ClsCons3 &) = delete;

    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    QStringList CmpsDevueltos;
    std::optional<QStringList> Valores = QStringList();
    std::optional<QStringList> Cantidades;
    bool Checks = false;
    QVariant ValorDevuelto;
    QString gConnString;
    QString gRutaMascaraConsultas;
    bool gUsarMascarasConsultas = false;
    bool UsaCantidades = false;
    QString CampoDevuelto;

    // One lookup. CmpsDevueltos, CampoBusqueda and Where are the caller's variables (may be null):
    // CmpsDevueltos comes back cleared, CampoBusqueda filled in, Where rewritten.
    void ConsultaSearch(const QString &SQL, std::optional<QStringList> *CmpsDevueltos = nullptr,
                        const QString &Clave = {}, QString *CampoBusqueda = nullptr, QString *Where = nullptr,
                        const QString &SentenciaOpcional = {}, bool TreeView = false,
                        const QString &ValoresDefault = {});

    // Check-box picker over fixed options ("1" first: checked); the checked texts come back in Valores.
    QString CheckOpciones(const QString &Titulo, const QStringList &Opc);
    // Single-choice picker over fixed options; the chosen text or "".
    QString MenuOpciones(const QString &Titulo, const QStringList &Opc);
    // Single-choice picker over the lines of a text file; the chosen line or "".
    QString ConsultaDesdeArchivo(const QString &Titulo, const QString &QueArchivo,
                                 const QString &Separador = {});

    // The lookup of a table by the built-in rules (see Def_QConsulta) or the definitions file.
    // Returns the chosen code ("" when nothing was chosen), which CampoCodigo also receives.
    QString ConsultarTabla(QString &Tabla, QString &CampoDescripcion, QString &CampoCodigo,
                           QString &CampoExtra, bool Ejecutar, QString &Condicion);
    // The same for a caller that only wants the chosen code: ConsultarTabla("TA_USUARIOS").
    QString ConsultarTabla(const QString &Tabla);

    // ---- wiring ---------------------------------------------------------------------------------
    void setTreeWindowFactory(LookupTreeWindowFactory factory) { m_treeFactory = std::move(factory); }
    // Called with each list window just before it shows (tests drive the window from here).
    void setWindowHook(std::function<void(Lib_FrmCons3 &)> hook) { m_windowHook = std::move(hook); }
    const LookupServices &services() const { return m_services; }
    bool usaLike() const { return m_usaLike; }

private:
    QStringList fieldsOf(const QString &table) const;
    int showWindow(Lib_FrmCons3 &window);
    QString pickOptions(const QString &Titulo, const QStringList &rows, bool checks, bool stateChar);

    LookupServices m_services;
    bool m_usaLike = false;
    LookupTreeWindowFactory m_treeFactory;
    std::function<void(Lib_FrmCons3 &)> m_windowHook;
};

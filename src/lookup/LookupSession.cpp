/*
 * Connects a session to the lookup engine. servicesOf wraps the session's database, operator,
 * configuration, error dialog and launcher as LookupServices. engine builds one Lib_ClsCons3 on
 * its first call and keeps it in the session.
 */
#include "LookupSession.h"

#include "ConfigStore.h"
#include "DbLookupStore.h"
#include "ErrorReport.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3Tree.h"
#include "ProgramLauncher.h"
#include "Session.h"

namespace LookupSession {

LookupServices servicesOf(Session &session)
{
    LookupServices s;
    s.store = std::make_shared<DbLookupStore>(session.gDB());
    s.op = &session.operatorSeam();
    // Each lambda captures the session by reference, so the services must not outlive the session.
    s.cfg = [&session](const QString &clave) { return Cfg(session, clave); };
    s.avisoOperador = [&session](const Failure &error, const QString &rutina) {
        return int(AvisoOperador(session, error, std::nullopt, rutina));
    };
    s.menuExes = [&session](const QString &programa, QString &parametro) {
        // MenuExes takes an id by reference, and the value it writes there is thrown away.
        qint32 id = 0;
        MenuExes(session, programa, parametro, id);
    };
    s.programFolder = session.programFolder();
    return s;
}

Lib_ClsCons3 &engine(Session &session)
{
    if (session.lookupEngine.isEmpty()) {
        auto lookup = std::make_unique<Lib_ClsCons3>(servicesOf(session));
        lookup->setTreeWindowFactory([services = lookup->services()]() -> std::unique_ptr<LookupTreeWindow> {
            return std::make_unique<Lib_FrmCons3Tree>(services);
        });
        session.lookupEngine.reset(std::move(lookup));
    }
    return *session.lookupEngine.get<Lib_ClsCons3>();
}

} // namespace LookupSession

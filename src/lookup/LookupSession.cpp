#include "LookupSession.h"

#include "ConfigStore.h"
#include "ErrorReport.h"
#include "Lib_ClsCons3.h"
#include "ProgramLauncher.h"
#include "Session.h"

namespace LookupSession {

LookupServices servicesOf(Session &session)
{
    LookupServices s;
    s.db = &session.gDB();
    s.op = &session.operatorSeam();
    s.cfg = [&session](const QString &clave) { return Cfg(session, clave); };
    s.avisoOperador = [&session](const Failure &error, const QString &rutina) {
        return int(AvisoOperador(session, error, std::nullopt, rutina));
    };
    s.menuExes = [&session](const QString &programa, QString &parametro) {
        qint32 id = 0;
        MenuExes(session, programa, parametro, id);
    };
    s.programFolder = session.programFolder();
    return s;
}

Lib_ClsCons3 &engine(Session &session)
{
    if (session.lookupEngine.isEmpty())
        session.lookupEngine.reset(std::make_unique<Lib_ClsCons3>(servicesOf(session)));
    return *session.lookupEngine.get<Lib_ClsCons3>();
}

} // namespace LookupSession

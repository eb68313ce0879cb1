#pragma once

#include <QString>

// The module-level state of the backup module: the installation's
// credentials and folder views, the options and the texts of a run.
// The run keeps these from one company to the next and never resets them.
struct ZalohaStav
{
    // From the installation's settings.
    QString uzivjmeno;      // database user name
    QString heslo;          // database password; never shown or passed on a command line
    QString GlLogCestaExe;  // program folder as the database server sees it
    QString GlFyzCestaExe;  // program folder as this machine sees it

    // The target of the next run; during a run, the dated folder.
    QString kamDir;

    // Options, mirrored by the items of the option group.
    bool upozorni = false;  // warn before overwriting an archive
    bool oznam = false;     // report each success
    bool kecej = false;     // run at start-up, then end

    // Texts of the current company in a run.
    QString nazevar;
    QString co;
    QString cil;
    QString zdrojcesta;
    QString KamSoub;
    QString prikaz;
    QString umisteni;
    QString exesparametrem;
};

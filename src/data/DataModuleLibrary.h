#pragma once
// The module's shared data module: the database component every query of the
// module reaches through the alias "Data_Base", the language dispatcher all
// translated windows follow, and the localizer of Qt's own control texts.
// One instance, DataModule_Library, lives from the module's load to LibExit.
#include <QObject>
#include <QString>
#include <QStringList>

#include "StandAloneSettings.h"

class IniLocalizer;
class LanguageDispatcher;
class TDatabase;

class TDataModule_Library : public QObject {
    Q_OBJECT
    Q_PROPERTY(int activeLanguage READ activeLanguage)
public:
    // The localizer's file is looked for in the folder of the host's
    // executable (the process's, not the module's).
    explicit TDataModule_Library(QObject* owner = nullptr);
    TDataModule_Library(QObject* owner, const QString& hostFolder);

    // Components, owned by the data module.
    LanguageDispatcher* const siLangDispatcher_Main;
    TDatabase* const Database1;
    IniLocalizer* const cxLocalizer;

    // Creation handler: activates the second language of
    // "traducaodevexpress.ini" beside the host's executable when the file exists.
    void DataModuleCreate();
    // Runs when Database1 connects by itself: enables the database role,
    // sets the session's language settings and selects the DEFAULT COMPANY
    // of the connecting database's parameters (1 when missing or not a number).
    void Database1AfterConnect(TDatabase& Sender);
    // Selects the current company of the database session.
    void SetEmpresa(double CodigoEmpresa);

    // Database1's parameter list for a connection of its own.
    static QStringList storedParams(const StandAloneSettings& settings);

    int activeLanguage() const;

private:
    QString hostFolder_;
};

// The module-wide reference to the shared data module.
extern TDataModule_Library* DataModule_Library;

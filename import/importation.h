// The import itself: the rows of a preview stored in one transaction through the record
// operations, all or nothing.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "apercu.h"

class TData;

namespace vd::import {

struct Bilan {
    int creees = 0, misesAJour = 0, ignorees = 0, refusees = 0;
    QList<int> nouvelles; // keys of the plants created
    bool annule = false;
    QString erreur;       // the failure, naming its row; nothing was stored
    bool reussi() const { return !annule && erreur.isEmpty(); }
    QString texte() const; // the summary shown at the end
};

// Rows done so far and in all; answering false cancels the import.
using Progression = std::function<bool(int faites, int total)>;

// Creates the missing names the preview listed, then the new plants (with their own-name
// synonym and last repotting) and, when the preview says so, updates the plants already there.
// The work goes to the database thread in batches; progression runs between them on the
// caller's thread. Cancel or failure rolls everything back.
Bilan importer(TData &data, const Apercu &apercu, const Progression &progression = {});

} // namespace vd::import

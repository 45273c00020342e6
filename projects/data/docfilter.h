#pragma once
// The status buttons and status filters of the three document lists without widgets: when a
// status button may write, and which status items a filter click leaves checked.
#include <QList>
#include <QString>
#include <QVariant>

#include "database/dataset.h"

namespace vorak {

// A status click writes only on a row that is not locked: the register locks read-only lists,
// archived and released documents; the project and device lists read-only lists and rows
// that take their texts from the register (QuelleDoku).
struct DocStatusClickInput {
    bool registerList = true;
    bool listReadOnly = false;
    QVariant archiv, version, quelleDoku;
};
bool DocStatusClickWrites(const DocStatusClickInput& in);

// The target directory's link: a text without "ftp://", "http://" or "https://" (any case) in
// front is taken as a web address.
QString DirTargetLink(const QString& text);
// The start of the target directory's dialog on a sub-page of the projects page: the
// device's ($G), the register's ($D), else the project's ($P).
QString DirTargetStartMacro(const QString& projectSheet);

// The topic filter on the loaded rows: Thema = topic (an empty topic also NULL), with
// sub-topics also Thema starting with topic + "/" (a "%" or "_" in a topic is a plain
// character); the document lists also match the register's DokuThema.
TFilter DocTopicFilter(const QString& topic, bool withSubTopics, bool alsoDokuThema);

}  // namespace vorak

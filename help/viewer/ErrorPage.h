#pragma once

#include <QString>

// The page shown in place of a topic that cannot be shown.
QString ErrorPage(const QString& title, const QString& text);
QString MissingFilePage(const QString& fileName);
QString DamagedFilePage(const QString& fileName);
QString MissingTopicPage(const QString& fileName, const QString& topic);

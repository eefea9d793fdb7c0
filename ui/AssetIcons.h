#pragma once

// Icons and pixmaps compiled in as an asset catalogue: one "<name>.imageset"
// folder per image with files at scale 1, 2 and 3. Nothing is cached.

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

using AssetPathMapper = std::function<QString(const QString &name, const QString &suffix)>;

QStringList scaleSuffixesForRatio(double ratio);
QStringList assetNameCandidates(const QString &name);

QPixmap loadAssetPixmap(const QString &name, double ratio);
QPixmap assetPixmap(const QString &name, double ratio);
QIcon assetIcon(const QString &name);
QIcon assetIconForWidget(const QString &name, const QWidget *widget);
QIcon highlightAssetIcon(const QString &name, const QWidget *widget);
QIcon plusIcon();
QIcon latexTemplateIcon(const QString &id, const QWidget *widget);
QIcon latexTemplateIconAtRatio(const QString &id, double ratio);
// Whether a file for the icon is there, without decoding it.
bool latexTemplateIconPresent(const QString &id, double ratio);
QIcon visualTemplateIcon(const QString &groupName, const QWidget *widget);
QIcon visualGroupIcon(const QString &itemName, const QWidget *widget);
QIcon iconFromPathMapper(const QString &name, const QWidget *widget, const AssetPathMapper &mapper);

QString tablistAssetPath(const QString &name, const QString &suffix);
QString visualPaletteAssetPath(const QString &name, const QString &suffix);

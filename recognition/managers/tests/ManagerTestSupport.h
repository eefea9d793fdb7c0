#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

inline QApplication& testApp() {
    static int argc = 1;
    static char name[] = "recognition_managers_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's clean-up routines must not run after the
    // statics they use are gone.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

inline bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 60000); }

// A model folder of the test's own, named by TARVEQUILLO_OCR_RESOURCE_DIR,
// with links to the test models under the application's file names.
class ModelFolder {
public:
    ModelFolder() { qputenv("TARVEQUILLO_OCR_RESOURCE_DIR", dir.path().toLocal8Bit()); }
    ~ModelFolder() { qunsetenv("TARVEQUILLO_OCR_RESOURCE_DIR"); }

    void link(const QString& name, const QString& target) { EXPECT_TRUE(QFile::link(target, dir.filePath(name))) << qPrintable(target); }
    void write(const QString& name, const QByteArray& content) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void linkFormulaModels(const QString& decoder = QStringLiteral("decoder.data")) {
        const QDir models(QStringLiteral(FORMULA_TEST_MODELS));
        link(QStringLiteral("encoder-sim.data"), models.filePath(QStringLiteral("encoder-sim.data")));
        link(QStringLiteral("decoder.data"), models.filePath(decoder));
        link(QStringLiteral("tokenizer.json"), models.filePath(QStringLiteral("tokenizer.json")));
    }
    // The set-up's real text models; the detection model can be swapped.
    void linkTextModels(const QString& detection = {}) {
        const QDir models(QStringLiteral(TQ_OCR_DEV_RESOURCE_DIR));
        link(QStringLiteral("decoder3.data"), detection.isEmpty() ? models.filePath(QStringLiteral("decoder3.data")) : detection);
        for (const char* name : {"decoder4.data", "decoder1.data", "keys.txt"})
            link(QString::fromLatin1(name), models.filePath(QString::fromLatin1(name)));
    }
    static bool textModelsPrepared() { return QFile::exists(QStringLiteral(TQ_OCR_DEV_RESOURCE_DIR "/decoder1.data")); }

private:
    QTemporaryDir dir;
};

// The runtime folder of the test's own: failed captures are kept there and
// nowhere else, and are gone once their manager is.
class RuntimeFolder {
public:
    RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit()); }
    ~RuntimeFolder() { qunsetenv("XDG_RUNTIME_DIR"); }
    QString path() const { return dir.path(); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir dir;
};

// Black printed lines on white, as a screen capture would show them.
inline QImage printedLines(const QStringList& lines, QSize size = {900, 220}) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(32);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QPoint(30, 60 + int(i) * 70), lines[i]);
    return image;
}

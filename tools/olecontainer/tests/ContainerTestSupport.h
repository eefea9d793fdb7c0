#pragma once

// The container and an equation server in one process: the class table
// serves the object and a probe answers edits as the editor would.
#include "OleContainer.h"

#include "office/OleBridge.h"
#include "office/OleServerRegistration.h"
#include "office/TarvequilloEquationObject.h"
#include "office/TarvequilloOleServer.h"
#include "office/tests/OleTestSupport.h"
#include "platform/com/Com.h"
#include "platform/gdi/tests/EmfBuilder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include "cmake/TqQtWait.h"

#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// One application for every test here: a widget one, since some draw text
// and the office edits measure the editor window.
inline QCoreApplication &containerTestApplication()
{
    static int argc = 1;
    static char name[] = "olecontainer_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
    return *QCoreApplication::instance();
}

// A picture whose frame is 2540 x 1270 (0.01 mm) with one black square.
inline QByteArray framedPicture()
{
    EmfBuilder b(2540, 1270);
    b.rec(39, {1, 0, 0, 0});
    b.rec(37, {1});
    b.rec(43, {10, 10, 40, 40});
    const auto bytes = b.finish();
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// Answers edits with `frame` and the picture, or keeps them open when
// `frame` is empty; remembers the last object it was asked about.
class AnsweringServer final : public TarvequilloOleServer
{
public:
    QByteArray frame;
    std::function<QByteArray()> picture = framedPicture;
    QByteArray lastData;
    TarvequilloEquationObject *lastObject = nullptr;
    int requests = 0;

    bool requestOleEdit(TarvequilloEquationObject *object, const QByteArray &data) override
    {
        ++requests;
        lastObject = object;
        lastData = data;
        if (frame.isEmpty())
            return true;
        OleEditResult result;
        result.ok = true;
        result.frame = frame;
        result.picture = picture();
        result.baseline = 10;
        QTimer::singleShot(0, this, [object, result] { postEditResult(object, result); });
        return true;
    }
    bool requestOleActivate(TarvequilloEquationObject *) override { return true; }
};

inline std::string runPython(const std::string &script, const std::string &file)
{
    const std::string command = "/usr/bin/python3 -c '" + script + "' '" + file + "' 2>&1";
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

class OleContainerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        containerTestApplication();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(registerOleServer(), S_OK);
        server.setApplication(&application);
        ASSERT_TRUE(server.start());
    }
    void TearDown() override
    {
        server.stop();
        CoUninitialize();
    }
    std::function<void(const std::string &)> logger()
    {
        return [this](const std::string &line) { log.push_back(line); };
    }
    // Runs a job to its end in this process (the server's pump serves both sides).
    bool run(const OleContainerJob &job)
    {
        OleContainer container(logger());
        if (!container.start(job)) {
            error = container.error();
            return false;
        }
        if (!QTest::qWaitFor([&] { return container.finished(); }, 10000)) {
            error = "timed out";
            return false;
        }
        error = container.error();
        return container.written();
    }
    std::string path(const std::string &name) const { return hives.dir + "/" + name; }

    HiveSandbox hives;
    QObject application;
    AnsweringServer server;
    std::vector<std::string> log;
    std::string error;
};

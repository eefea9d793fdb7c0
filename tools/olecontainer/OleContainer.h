#pragma once

// A minimal OLE container: it embeds one equation object in a .docx or a
// bare compound file, activates it, and writes the document when the object
// reports an edit. All COM traffic goes through the calling thread's message
// queue, so the caller pumps that queue (see runOleContainer).
#include "platform/com/ComInterfaces.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The class a new document's object is made of: the equation class that
// office documents name.
inline constexpr CLSID kEquationObjectClass{0x0002CE03, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct OleContainerJob {
    enum class Mode { New, Edit };
    Mode mode = Mode::New;
    std::string input;   // the document to edit (Edit)
    std::string output;  // where the document goes (Edit: the input when empty)
};

class OleContainer
{
public:
    // log receives one line per call made or received; null: no log.
    explicit OleContainer(std::function<void(const std::string &)> log = {});
    ~OleContainer();
    OleContainer(const OleContainer &) = delete;
    OleContainer &operator=(const OleContainer &) = delete;

    // Opens the document, creates and loads the object and activates it.
    // COM must be initialised on this thread. False with error() set when
    // any step fails; what was made is released.
    bool start(const OleContainerJob &job);
    // The user ends the session (end of input): the object is closed without
    // saving and nothing is written.
    void endOfInput();

    // The session is over: written, ended by input, or failed.
    bool finished() const { return m_state == State::Finished; }
    bool written() const { return m_written; }
    const std::string &error() const { return m_error; }
    HRESULT lastResult() const { return m_lastResult; }

    // The ProgID a document names for a class: its registered ProgID, except
    // that "Equation.3" (which other programs import as their own) and an
    // unregistered class give "TarvequilloEquation.1".
    static std::string documentProgId(REFCLSID clsid);

private:
    class Site;
    friend class Site;
    enum class State { Idle, Editing, Finished };

    // Calls from the object, as the site receives them.
    HRESULT onSaveObject();
    void onDataChange();
    void onShowObject();
    // The object holds the site no more: a server that is gone ends the edit.
    void onSiteLetGo();
    void checkServer();
    // Deferred work, run from the message queue once no call to the object
    // is under way (an object may answer inside DoVerb).
    void schedule(UINT work);
    void runPending();
    void enterIncoming(const std::string &line);
    void leaveIncoming();
    void fetchPicture();
    void writeDocument();
    void finish(const std::string &error = {});
    HRESULT logged(const std::string &call, HRESULT hr);
    // A call to the object, logged with its result once it returns.
    HRESULT call(const std::string &name, const std::function<HRESULT()> &fn);
    void note(const std::string &line);
    static LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::function<void(const std::string &)> m_log;
    OleContainerJob m_job;
    State m_state = State::Idle;
    bool m_isDocx = false;
    bool m_written = false;
    bool m_saveFailed = false;
    std::string m_error;
    HRESULT m_lastResult = S_OK;
    CLSID m_class = GUID_NULL;
    HWND m_window = nullptr;
    Site *m_site = nullptr;
    IStorage *m_storage = nullptr;
    IOleObject *m_object = nullptr;
    IPersistStorage *m_persist = nullptr;
    IDataObject *m_data = nullptr;
    DWORD m_adviseConnection = 0;
    DWORD m_dataConnection = 0;
    std::vector<uint8_t> m_wmf;  // the last picture fetched
    int m_callDepth = 0;         // calls to the object under way
    int m_incomingDepth = 0;     // calls from the object under way
    std::vector<UINT> m_pending;
    struct Document;
    std::unique_ptr<Document> m_document;
};

// The core's hooks on its scene: the input gate and the LaTeX parse request.
#include "editor/frontend/VisualEquationEditorCore.h"

#include "editor/frontend/VisualEquationEditorDelegate.h"
#include "editor/view/TextAttribute.h"
#include "editor/view/TypesetScene.h"
#include "proto/NativeDataReader.h"

#include <QString>

#include <string_view>

void VisualEquationEditorCore::setDelegate(const std::shared_ptr<VisualEquationEditorDelegate> &d)
{
    delegate = d;
}

void VisualEquationEditorCore::installHooks(TypesetScene &s) const
{
    // The scene lives as long as the core; the hooks reach the core through it.
    s.inputFilter = [this](const TypesetScene &) {
        // The delegate is locked anew on each call, so a host that is set later or goes away takes
        // effect without installing the hooks again.
        auto d = delegate.lock();
        return d && d->canEdit();
    };
    s.latexParser = [this](TypesetScene &scene, std::u16string latex, const TextAttribute &attribute,
                           TypesetScene::ParseCompletion completion) {
        parseLaTeXForScene(scene, latex, attribute, std::move(completion));
    };
}

void VisualEquationEditorCore::parseLaTeXForScene(TypesetScene &s, const std::u16string &latex,
                                                  const TextAttribute &attribute, ParseCompletion completion) const
{
    if (!completion)
        return;
    auto d = delegate.lock();
    // Without a host the failure is delivered at once, before this call returns, so a caller must
    // be ready for its completion to run inside the call.
    if (!d) {
        completion(false, Error{Error::NothingUsable, {}}, {});
        return;
    }
    const std::u16string upToNul(latex.c_str());
    const QByteArray utf8 = QString::fromStdU16String(upToNul).toUtf8();
    const std::string attributeBytes = TextAttribute::toModel(s, attribute).SerializeAsString();
    const std::vector<uint8_t> request = makeLaTeXParseRequest(utf8.toStdString(), attributeBytes);
    // The callback holds a weak reference to lifetime, which dies with the core. It must be tested
    // before this is touched, since the reply can arrive after the core is destroyed.
    std::weak_ptr<int> alive = lifetime;
    d->parseLaTeX(request, [this, alive, completion](const std::vector<uint8_t> &reply) {
        if (!alive.expired())
            onLaTeXParsed(reply, completion);
    });
}

void VisualEquationEditorCore::onLaTeXParsed(const std::vector<uint8_t> &reply, const ParseCompletion &completion) const
{
    EquationModel::View view;
    const std::string_view wire(reinterpret_cast<const char *>(reply.data()), reply.size());
    if (reply.empty() || !NativeData::parseNativeData(wire, view)) {
        completion(false, Error{Error::NothingUsable, {}}, {});
        return;
    }
    // The completion runs before the sync, so the selection is brought up to date with whatever
    // the completion did to the scene. The member is read directly instead of through scene(), so
    // a reply never builds a scene.
    completion(true, Error{}, std::move(view));
    if (sceneObject)
        sceneObject->syncSelection();
}

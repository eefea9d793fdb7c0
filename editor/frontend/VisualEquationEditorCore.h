#pragma once

#include <memory>
#include <string>

class TypesetScene;

// Owns the visual editor's scene and is the front end's only way to it.
// The scene is built on first use with the default type sizes and fonts;
// without a usable math font there is none, and every operation is neutral.
class VisualEquationEditorCore
{
public:
    std::shared_ptr<TypesetScene> typesetScene() const { return scene(); }

    // The path becomes the core's math font first, so a scene built by this
    // very call uses it; a live scene takes it only when the file is a usable
    // math font, and keeps its previous one otherwise.
    void setMathFont(const std::string &path);
    const std::string &mathFontPath() const { return mathFontFile; }
    // While false, the editor widget handles no input.
    void setEditable(bool editable);
    // The text up to its first NUL, as one undoable insertion at the cursor.
    void insertText(const std::string &utf8);
    bool isEmpty() const;

private:
    std::shared_ptr<TypesetScene> scene() const;

    mutable std::shared_ptr<TypesetScene> sceneObject;
    mutable bool sceneTried = false;
    std::string mathFontFile;
    bool renderTextAsPath = false;
};

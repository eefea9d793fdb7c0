// The "Tarvequillo" tab of WPS Writer and Presentation: Insert Equation opens
// an empty equation in the desktop editor, Edit Equation the selected one.
// The exported picture replaces the selection and keeps its equation record
// in its alternative text.
/* global wps, TarvequilloProtocol */
"use strict";

var TARVEQUILLO_INFO_PREFIX = "tarvequillo-equation:";

var tarvequilloLabels = {
  en: {
    tarvequilloEquationGroup: "Equation",
    tarvequilloInsertEquation: "Insert Equation",
    tarvequilloEditEquation: "Edit Equation",
    notRunning: "Start Tarvequillo first, then try again.",
    failed: "Tarvequillo could not edit the equation: "
  },
  zh: {
    tarvequilloEquationGroup: "公式",
    tarvequilloInsertEquation: "插入公式",
    tarvequilloEditEquation: "编辑公式",
    notRunning: "请先启动 Tarvequillo，然后重试。",
    failed: "Tarvequillo 无法编辑公式："
  }
};

var tarvequilloRibbon = null;
var tarvequilloBusy = false;

function tarvequilloText(key) {
  var language = (typeof navigator !== "undefined" && navigator.language) || "en";
  var table = language.toLowerCase().indexOf("zh") === 0 ? tarvequilloLabels.zh : tarvequilloLabels.en;
  return table[key] || tarvequilloLabels.en[key] || key;
}

function tarvequilloIsPresentation() {
  return typeof wps.WppApplication === "function" && !!wps.WppApplication();
}

function tarvequilloApplication() {
  return tarvequilloIsPresentation() ? wps.WppApplication() : wps.WpsApplication();
}

// The selected picture of an equation, or null.
function tarvequilloSelectedEquation() {
  var app = tarvequilloApplication();
  var shape = null;
  try {
    if (tarvequilloIsPresentation()) {
      var range = app.ActiveWindow.Selection.ShapeRange;
      shape = range && range.Count > 0 ? range.Item(1) : null;
    } else {
      var shapes = app.Selection.InlineShapes;
      shape = shapes && shapes.Count > 0 ? shapes.Item(1) : null;
    }
  } catch (e) {
    shape = null;
  }
  var text = shape && shape.AlternativeText;
  if (!text || text.indexOf(TARVEQUILLO_INFO_PREFIX) !== 0) {
    return null;
  }
  return { shape: shape, equationInfo: text.substring(TARVEQUILLO_INFO_PREFIX.length) };
}

function tarvequilloPlacePicture(result, previous) {
  var app = tarvequilloApplication();
  var place = result.placement;
  var info = TARVEQUILLO_INFO_PREFIX + (result.equationInfo || "");
  if (tarvequilloIsPresentation()) {
    var slide = app.ActiveWindow.View.Slide;
    var left = previous ? previous.shape.Left : 100;
    var top = previous ? previous.shape.Top : 100;
    if (previous) {
      previous.shape.Delete();
    }
    var picture = slide.Shapes.AddPicture(result.pngUrl, false, true, left, top, place.widthPt, place.heightPt);
    picture.AlternativeText = info;
    return;
  }
  if (previous) {
    previous.shape.Range.Select();
  }
  var inline = app.Selection.InlineShapes.AddPicture(result.pngUrl, false, true);
  inline.Width = place.widthPt;
  inline.Height = place.heightPt;
  inline.AlternativeText = info;
  // The part of the equation under its baseline hangs below the line.
  inline.Range.Font.Position = -Math.round(place.lowerPt);
}

function tarvequilloEdit(previous) {
  if (tarvequilloBusy) {
    return;
  }
  tarvequilloBusy = true;
  TarvequilloProtocol.editEquation(previous ? previous.equationInfo : "", {
    base: window.location.protocol === "http:" ? window.location.protocol + "//" + window.location.host : undefined
  })
    .then(function (result) {
      tarvequilloBusy = false;
      if (!result.cancelled && result.placement) {
        tarvequilloPlacePicture(result, previous);
      }
    })
    .catch(function (error) {
      tarvequilloBusy = false;
      var message = String((error && error.message) || error);
      alert(message === "Tarvequillo is not running" ? tarvequilloText("notRunning") : tarvequilloText("failed") + message);
    });
}

function OnAddinLoad(ribbonUI) {
  tarvequilloRibbon = ribbonUI;
  return true;
}

function OnGetLabel(control) {
  return tarvequilloText(control.Id);
}

function OnGetImage() {
  return "";
}

function OnGetEnabled(control) {
  if (control.Id === "tarvequilloEditEquation") {
    return tarvequilloSelectedEquation() !== null;
  }
  return true;
}

function OnAction(control) {
  if (control.Id === "tarvequilloInsertEquation") {
    tarvequilloEdit(null);
  } else if (control.Id === "tarvequilloEditEquation") {
    var selected = tarvequilloSelectedEquation();
    if (selected) {
      tarvequilloEdit(selected);
    }
  }
  if (tarvequilloRibbon) {
    tarvequilloRibbon.Invalidate();
  }
  return true;
}

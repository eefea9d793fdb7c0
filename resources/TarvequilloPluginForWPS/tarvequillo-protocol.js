// The plug-in's exchange with the Tarvequillo desktop editor, in plain
// JavaScript that runs both in WPS Office's add-in page and under Node:
// post the equation to "/api/edit", poll "/api/result" every 250 ms until the
// edit ends, and work out where the exported picture goes.
(function (root, factory) {
  var api = factory();
  if (typeof module === "object" && module.exports) {
    module.exports = api;
  } else {
    root.TarvequilloProtocol = api;
  }
})(this, function () {
  "use strict";

  var POLL_INTERVAL_MS = 250;
  var DEFAULT_BASE = "http://127.0.0.1:9077";

  // fetch where there is one (Node 18+, current browsers), else XMLHttpRequest.
  function defaultTransport(method, url, body) {
    if (typeof fetch === "function") {
      return fetch(url, {
        method: method,
        headers: body === undefined ? {} : { "Content-Type": "text/plain" },
        body: body
      }).then(function (reply) {
        return reply.text().then(function (text) {
          return { status: reply.status, text: text };
        });
      });
    }
    return new Promise(function (resolve, reject) {
      var xhr = new XMLHttpRequest();
      xhr.open(method, url, true);
      xhr.onload = function () {
        resolve({ status: xhr.status, text: xhr.responseText });
      };
      xhr.onerror = function () {
        reject(new Error("Tarvequillo is not running"));
      };
      xhr.send(body === undefined ? null : body);
    });
  }

  function requestJson(transport, method, url, body) {
    return transport(method, url, body).then(function (reply) {
      var parsed;
      try {
        parsed = JSON.parse(reply.text);
      } catch (e) {
        throw new Error("unexpected reply from Tarvequillo (" + reply.status + ")");
      }
      if (!parsed || parsed.ok !== true) {
        throw new Error((parsed && parsed.error) || "request failed (" + reply.status + ")");
      }
      return parsed;
    });
  }

  function delay(ms) {
    return new Promise(function (resolve) {
      setTimeout(resolve, ms);
    });
  }

  // Opens the editor on the equation; resolves with the session id.
  function startEdit(options, equationInfo) {
    var body = JSON.stringify({ equationInfo: equationInfo || "", display: true });
    return requestJson(options.transport, "POST", options.base + "/api/edit", body).then(function (reply) {
      return reply.session;
    });
  }

  // Polls until the edit is done (exported or cancelled).
  function waitForResult(options, session) {
    var url = options.base + "/api/result?session=" + encodeURIComponent(session);
    function poll() {
      return requestJson(options.transport, "GET", url).then(function (reply) {
        if (reply.done) {
          return reply;
        }
        return delay(options.pollIntervalMs).then(poll);
      });
    }
    return poll();
  }

  function decodeBase64(text) {
    if (typeof Buffer !== "undefined") {
      return new Uint8Array(Buffer.from(text, "base64"));
    }
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) {
      bytes[i] = binary.charCodeAt(i);
    }
    return bytes;
  }

  function uint32(bytes, at) {
    return ((bytes[at] << 24) >>> 0) + (bytes[at + 1] << 16) + (bytes[at + 2] << 8) + bytes[at + 3];
  }

  // Width, height and resolution of a PNG: IHDR, and pHYs when it gives
  // pixels per metre (72 dpi without one).
  function pngInfo(bytes) {
    var signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
    if (!bytes || bytes.length < 33) {
      return null;
    }
    for (var s = 0; s < 8; s++) {
      if (bytes[s] !== signature[s]) {
        return null;
      }
    }
    var info = { width: uint32(bytes, 16), height: uint32(bytes, 20), dpiX: 72, dpiY: 72 };
    var at = 8;
    while (at + 8 <= bytes.length) {
      var length = uint32(bytes, at);
      var type = String.fromCharCode(bytes[at + 4], bytes[at + 5], bytes[at + 6], bytes[at + 7]);
      if (type === "pHYs" && length === 9 && at + 17 <= bytes.length && bytes[at + 16] === 1) {
        info.dpiX = uint32(bytes, at + 8) * 0.0254;
        info.dpiY = uint32(bytes, at + 12) * 0.0254;
      }
      if (type === "IDAT" || type === "IEND") {
        break;
      }
      at += 12 + length;
    }
    return info;
  }

  // The picture's size in points and how far it sits below the text
  // baseline: the rows under the equation's baseline.
  function placement(png, baseline) {
    var info = pngInfo(png);
    if (!info || info.dpiX <= 0 || info.dpiY <= 0) {
      return null;
    }
    var below = Math.max(0, info.height - Math.max(0, baseline || 0));
    return {
      widthPt: (info.width * 72) / info.dpiX,
      heightPt: (info.height * 72) / info.dpiY,
      lowerPt: (below * 72) / info.dpiY
    };
  }

  // One whole edit: resolves with { cancelled } or
  // { cancelled: false, equationInfo, pngUrl, placement }.
  function editEquation(equationInfo, options) {
    var o = {
      base: (options && options.base) || DEFAULT_BASE,
      transport: (options && options.transport) || defaultTransport,
      pollIntervalMs: (options && options.pollIntervalMs) || POLL_INTERVAL_MS
    };
    return startEdit(o, equationInfo)
      .then(function (session) {
        return waitForResult(o, session);
      })
      .then(function (result) {
        if (result.cancelled || !result.pngUrl) {
          return { cancelled: true };
        }
        return {
          cancelled: false,
          equationInfo: result.equationInfo,
          pngUrl: result.pngUrl,
          placement: placement(decodeBase64(result.pngBase64), result.baseline)
        };
      });
  }

  return {
    POLL_INTERVAL_MS: POLL_INTERVAL_MS,
    DEFAULT_BASE: DEFAULT_BASE,
    editEquation: editEquation,
    pngInfo: pngInfo,
    placement: placement,
    decodeBase64: decodeBase64
  };
});

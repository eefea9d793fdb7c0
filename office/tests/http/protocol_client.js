// Plays the WPS plug-in under Node against a running server: one edit
// through the shared protocol script, then the picture fetched once, as WPS
// does when it inserts it. Prints the outcome as one JSON line.
"use strict";
const protocol = require(process.argv[2]);
const base = process.argv[3];
const equationInfo = process.argv[4] || "";

protocol
  .editEquation(equationInfo, { base })
  .then(async (result) => {
    if (!result.cancelled) {
      const reply = await fetch(result.pngUrl);
      result.fetchedBytes = (await reply.arrayBuffer()).byteLength;
    }
    console.log(JSON.stringify(result));
  })
  .catch((error) => {
    console.log(JSON.stringify({ error: String(error.message || error) }));
    process.exitCode = 1;
  });

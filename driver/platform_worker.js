// The worker's side of driver/platform_worker.cpp, put in front of the
// script emscripten makes (--pre-js): the page posts UCI lines to the
// worker and gets back a message for each line the engine writes. Under
// node the same script is the program: standard input and output.
'use strict';

// The threads of the threaded build load this script too; they only run
// the engine's code.
var ostrelIsEngineThread = !Module['ENVIRONMENT_IS_PTHREAD'];
var ostrelInNode = typeof process === 'object' && typeof process.versions === 'object' &&
    typeof process.versions.node === 'string';

// Node has fetch, which emscripten 3.1.6 then tries on the file's path:
// the .wasm beside the script is read from disk instead.
if (ostrelIsEngineThread && ostrelInNode && !Module['wasmBinary'])
    Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'ostrel.wasm'));

if (ostrelIsEngineThread && !ostrelInNode) {
    Module['print'] = function (line) { postMessage(line); };
    Module['printErr'] = function (line) { console.error(line); };
}

// Lines wait here until the engine has loaded; then each goes straight in.
var ostrelWaiting = [];
var ostrelLoaded = false;
var ostrelEnded = false;
var ostrelInputEnded = false;
// The one-thread build's engine sleeping until a message comes.
var ostrelWake = null;

function ostrelPostLine(text) {
    if (ostrelEnded)
        return;
    var size = lengthBytesUTF8(text) + 1;
    var memory = _malloc(size);
    stringToUTF8(text, memory, size);
    _ostrel_post_line(memory);
    _free(memory);
}

function ostrelWakeEngine() {
    if (ostrelWake !== null) {
        var wake = ostrelWake;
        ostrelWake = null;
        wake();
    }
}

// A message may hold several lines.
function ostrelTake(text) {
    var lines = String(text).split('\n');
    if (lines.length > 1 && lines[lines.length - 1] === '')
        lines.pop();
    for (var i = 0; i < lines.length; i++) {
        var line = lines[i].replace(/\r$/, '');
        if (ostrelLoaded)
            ostrelPostLine(line);
        else
            ostrelWaiting.push(line);
    }
    if (ostrelLoaded)
        ostrelWakeEngine();
}

function ostrelEndInput() {
    ostrelInputEnded = true;
    if (!ostrelLoaded || ostrelEnded)
        return;
    _ostrel_end_input();
    ostrelWakeEngine();
}

if (ostrelIsEngineThread) {
    Module['onRuntimeInitialized'] = function () {
        ostrelLoaded = true;
        for (var i = 0; i < ostrelWaiting.length; i++)
            ostrelPostLine(ostrelWaiting[i]);
        ostrelWaiting = [];
        if (ostrelInputEnded)
            _ostrel_end_input();
    };
    Module['onExit'] = function () { ostrelEnded = true; };
    if (ostrelInNode) {
        // "node ostrel.js bench" runs the command; with no arguments the
        // engine reads standard input.
        if (process.argv.length <= 2) {
            var reader = require('readline').createInterface({input: process.stdin, terminal: false});
            reader.on('line', ostrelTake);
            reader.on('close', ostrelEndInput);
        }
    } else {
        self.onmessage = function (event) {
            if (typeof event.data === 'string')
                ostrelTake(event.data);
        };
    }
}

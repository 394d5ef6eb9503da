// The one-thread build's two ways of giving the worker back to the browser
// (driver/platform_worker.cpp), as Asyncify imports: the engine's stack is
// saved, the browser runs the worker's queued messages, and the engine
// goes on where it stopped.
mergeInto(LibraryManager.library, {
    // Until the next message, or the end of the input.
    ostrel_wait_for_message: function () {
        return Asyncify.handleSleep(function (wakeUp) { ostrelWake = wakeUp; });
    },

    // Only for the messages already queued: a search goes on at once. A
    // MessageChannel's message comes behind them, with none of the delay
    // that the browser adds to repeated timeouts.
    ostrel_let_messages_in__deps: ['$ostrelYield'],
    ostrel_let_messages_in: function () {
        // A message handled inside the sleep that reads the clock: the
        // engine is asleep already (while it rewinds, currData is set too).
        if (Asyncify.currData && Asyncify.state === Asyncify.State.Normal)
            return;
        return Asyncify.handleSleep(ostrelYield);
    },

    $ostrelYield: function (wakeUp) {
        if (typeof setImmediate === 'function') {
            setImmediate(wakeUp);
            return;
        }
        if (!ostrelYield.channel) {
            ostrelYield.channel = new MessageChannel();
            ostrelYield.channel.port1.onmessage = function () { ostrelYield.resume(); };
        }
        ostrelYield.resume = wakeUp;
        ostrelYield.channel.port2.postMessage(0);
    },
});

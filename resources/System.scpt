-- SPDX-License-Identifier: MIT
-- SPDX-FileCopyrightText: 2026 The Quarvel developers

-- The library's own script: Lua text whose global functions are the handlers
-- that System::sendMailTo and System::terminateApp call. It runs in the
-- library's script host (base, string, table, math, utf8, and `host`).

local function present(value)
    return value ~= nil and value ~= ""
end

-- Opens a new message in the desktop's mail program. xdg-email refuses empty
-- values, so those are left out; a recipient starting with '-' would be read
-- as one of its options, so it is refused here. The arguments go to
-- xdg-email as they are (UTF-8, hence --utf8), never through a shell.
function send_email_message(recipient, subject, text, attachment)
    if not present(recipient) then
        error("no recipient")
    end
    if recipient:sub(1, 1) == "-" then
        error("a recipient cannot start with '-'")
    end
    local argv = { "xdg-email", "--utf8" }
    local function add(option, value)
        if present(value) then
            argv[#argv + 1] = option
            argv[#argv + 1] = value
        end
    end
    add("--subject", subject)
    add("--body", text)
    add("--attach", attachment)
    argv[#argv + 1] = recipient
    local status, _, errors = host.run(argv)
    if status ~= 0 then
        error("xdg-email failed with status " .. status .. ": " .. errors)
    end
end

-- Asks every process of the application to quit (SIGTERM), then waits up to
-- `seconds` for those processes to end and returns either way.
function terminate_application_and_wait(name, seconds)
    if not present(name) then
        error("no application name")
    end
    local asked = {}
    for _, pid in ipairs(host.processes(name)) do
        if host.signal(pid, "TERM") then
            asked[pid] = true
        end
    end

    local function anyLeft()
        for _, pid in ipairs(host.processes(name)) do
            if asked[pid] then
                return true
            end
        end
        return false
    end

    local deadline = host.clock() + math.max(tonumber(seconds) or 0, 0)
    while anyLeft() do
        local left = deadline - host.clock()
        if left <= 0 then
            return
        end
        host.sleep(math.min(left, 0.1))
    end
end

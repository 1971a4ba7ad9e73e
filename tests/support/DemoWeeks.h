#pragma once
// Changes a week state in the demo service as a user of the web application does (for the tests
// of the manager's notices): signs in with the demo account's password (its name) and sets the
// state of an employee's week. Header only: the test programs that use it link hl_service.
#include "service/Webservice.h"

#include <string>

namespace hltest {

// `login` sets employee `employee`'s week of `monday` to `status` with the remark; Ok or the
// failed call's result.
inline CallResult setDemoWeek(const std::string& server, const std::string& login, int employee,
                              const std::string& monday, const std::string& status,
                              const std::string& remark = "") {
    Webservice client;
    client.setServer(server);
    client.userName = login;
    client.userPassword = login;
    LoginRequest credentials;
    credentials.userName = login;
    credentials.password = login;
    int userId = 0;
    CallResult result = client.login(credentials, userId);
    if (result != CallResult::Ok) {
        return result;
    }
    SetWeekstateRequest request;
    request.MEDEWERKERID = employee;
    request.DATUM = monday;
    request.STATUS = status;
    request.RECORD.MEDEWERKERID = employee;
    request.RECORD.DATUM = monday;
    request.RECORD.STATUS = status;
    request.RECORD.OPMERKING = remark;
    ChangeResult changed;
    return client.setWeekstatus(request, changed);
}

} // namespace hltest

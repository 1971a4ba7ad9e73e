// Texts are read condensed until the first project-data request is built, and with all their
// white space from then on. A process of its own: the switch holds for the rest of the run.
#include "service/RequestBuilder.h"
#include "service/ResponseReader.h"

#include <gtest/gtest.h>

namespace {

Weekstate readRemark(const std::string& remark) {
    std::string body = "<SOAP-ENV:Envelope><SOAP-ENV:Body><ns1:getWeekstatusResponse><RECORD>"
                       "<MEDEWERKERID>3</MEDEWERKERID><DATUM>2024-03-04</DATUM>"
                       "<PROJECTID>0</PROJECTID><STATUS>R</STATUS><OPMERKING>" +
                       remark +
                       "</OPMERKING><BEHEERDERID>9</BEHEERDERID></RECORD>"
                       "</ns1:getWeekstatusResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    KeptFault kept;
    Weekstate state;
    EXPECT_TRUE(readGetWeekstatusResponse(body, state, kept));
    return state;
}

} // namespace

TEST(WhiteSpace, CondensedUntilTheFirstProjectdataRequest) {
    const std::string remark = "  two  blanks\n\there ";
    EXPECT_EQ(readRemark(remark).OPMERKING, "two blanks here");

    // Other requests leave the reading as it is.
    LoginRequest login;
    buildLogin(login);
    buildSearchUrenschrijvenProjectdata(SearchRequest());
    EXPECT_EQ(readRemark(remark).OPMERKING, "two blanks here");

    buildGetUrenschrijvenProjectdata(ProjectdataRequest());
    EXPECT_EQ(readRemark(remark).OPMERKING, remark);
    EXPECT_EQ(readRemark("a  b").OPMERKING, "a  b");
}

// Generating the standard times, with the three prompts and the refusals of impossible answers.
#include "agendatesting.h"
#include "timestemplate.h"

using namespace votrana;
using namespace votrana::test;

namespace {

// Splits a generated text on kLineBreak and checks that the piece after the last break is empty,
// so a text without a closing break fails here.
QStringList Lines(const QString &text) {
    QStringList l = text.split(kLineBreak);
    EXPECT_EQ(l.takeLast(), QString()); // every line ends with a line break
    return l;
}

TEST(TimesTemplate, GeneratesTheSlotsUpToTheLastHour) {
    struct {
        int s, h, e;
        QStringList want;
    } cases[] = {
        {30, 8, 10, {" 08:00 ", "08:30 ", "09:00 ", "09:30 ", "10:00"}},
        {25, 8, 9, {" 08:00 ", "08:25 ", "08:50 ", "09:00"}}, // the next hour starts at :00
        {30, 8, 8, {" 08:00 ", "08:30"}},                     // the stop test comes after a slot
        {60, 7, 9, {" 07:00 ", "08:00 ", "09:00"}},
    };
    // Each case gives the slot minutes, the first hour and the last hour. With 25 minutes from 8
    // to 9 the slots are 08:00, 08:25 and 08:50; the next slot would be 09:15, but it becomes
    // 09:00 because a new hour starts at :00. Only the first line has a leading space, and the
    // last line has no trailing space.
    for (const auto &c : cases)
        EXPECT_EQ(Lines(GenerateTimes(c.s, c.h, c.e)), c.want) << c.s << " " << c.h << " " << c.e;
}

// A zero slot never moves past 08:00, and a last hour earlier than the first is never reached.
// Both cases stop at kTemplateLineLimit + 1 lines instead of running on.
TEST(TimesTemplate, RunawayAnswersStopAtTheLineLimit) {
    const QStringList still = Lines(GenerateTimes(0, 8, 10));
    ASSERT_EQ(still.size(), kTemplateLineLimit + 1);
    EXPECT_EQ(still.first(), QStringLiteral(" 08:00 "));
    EXPECT_EQ(still.last(), QStringLiteral("08:00"));
    EXPECT_EQ(Lines(GenerateTimes(30, 10, 8)).size(), kTemplateLineLimit + 1);
}

class TimesPrompts : public AgendaTest {};

// The answers are queued before the call, one per prompt, in the order slot, first hour, last
// hour.
TEST_F(TimesPrompts, AsksTheThreeValuesWithoutTitleOrDefault) {
    for (const char *a : {"30", "8", "10"})
        inst.dialogs.answerInput(QString::fromLatin1(a));
    const auto text = AskAndGenerateTimes(s->services.dialogs);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, GenerateTimes(30, 8, 10));
    ASSERT_EQ(inst.dialogs.shown.size(), 3u);
    EXPECT_EQ(
        inst.dialogs.shown[0].text,
        QStringLiteral(
            "Digite o tempo desejado entre as consultas \r\n\r\n\r\n Ex. 10  para 10 minutos "));
    EXPECT_EQ(inst.dialogs.shown[1].text,
              QStringLiteral(
                  "Digite o horário de inicio da agenda \r\n\r\n\r\n Ex. 8  para 8:00 horas "));
    EXPECT_EQ(
        inst.dialogs.shown[2].text,
        QStringLiteral("Digite o horário Final da agenda \r\n\r\n\r\n Ex. 20  para 20:00 horas "));
    // None of the three boxes shows a title or a proposed value.
    for (const auto &shown : inst.dialogs.shown) {
        EXPECT_EQ(shown.title, QString());
        EXPECT_EQ(shown.proposed, QString());
    }
}

// Asking stops at the first bad answer. Each case shows one box per answer plus one message, so
// {"30", "oito"} shows two boxes and then the message about the start time. An empty answer stands
// for a cancelled box, and a last hour earlier than the first is refused only after all three
// answers.
TEST_F(TimesPrompts, ImpossibleAnswersAreRefusedWithAMessage) {
    struct {
        QStringList answers;
        const char *told;
    } cases[] = {
        {{""}, "maior que zero"}, // a cancelled slot box
        {{"0"}, "maior que zero"},
        {{"dez"}, "maior que zero"},
        {{"30", ""}, "horário de inicio"},
        {{"30", "oito"}, "horário de inicio"},
        {{"30", "10", "x"}, "horário final"},
        {{"30", "10", "8"}, "não pode ser anterior"},
    };
    for (const auto &c : cases) {
        inst.dialogs.clear();
        for (const QString &a : c.answers)
            inst.dialogs.answerInput(a);
        EXPECT_FALSE(AskAndGenerateTimes(s->services.dialogs).has_value())
            << c.answers.join(u'|').toStdString();
        ASSERT_EQ(inst.dialogs.shown.size(), size_t(c.answers.size()) + 1);
        EXPECT_EQ(inst.dialogs.shown.back().kind, Shown::Message);
        EXPECT_TRUE(inst.dialogs.last().contains(QString::fromUtf8(c.told)))
            << inst.dialogs.last().toStdString();
    }
}

// The template is written to the store and also to the run's settings copy (agendatmp), so both
// sources read it back the same way.
TEST_F(TimesPrompts, StoringTheTemplateKeepsTheRunsCopy) {
    StoreTemplate(s->services, QStringLiteral(" 09:00 \r\n09:30"));
    EXPECT_EQ(StoredTemplate(s->services), QStringLiteral(" 09:00 \r\n09:30"));
    EXPECT_EQ(s->settings.copy().agendatmp, QStringLiteral(" 09:00 \r\n09:30"));
}

} // namespace
